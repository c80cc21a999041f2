#pragma once
// Whether a list template was changed and not saved (the list templates set these; the
// end of a run and the opening of another database warn about them).

inline bool AncestorTemplateChanged = false;
inline bool DescendantTemplateChanged = false;
