#pragma once
// The left frame of an index with frames: the frame set "{stem}frames.htm" of an upper
// frame "inxoben" (title box, letter bar) over a lower frame "inxunten" (the entries), and
// the two small scripts those frames use; and the count line under an index. Every index of the site writes its frame set and
// its boxed upper frame through these writers, so that all of them carry the menu for
// browsers without frames and the same names of frames.

#include <QString>

#include <functional>

namespace db { class Table; }

namespace html {

class PageFrame;

// Numbers the groups of a name table ("_Auxi.db") in its primary order: the index page of each
// (a page closes before the group that brings its persons above 512, and before every
// sub-group of a cut large group) and its entry number (one per name, case ignored). The
// caller holds the table's transaction.
void AssignIndexPageNumbers(db::Table& names);

// "{stem}frames.htm": the frame set with an upper frame of `height` pixels, the menu inside
// "noframes". `robots` lets search engines index it (the person index). False when the
// page could not be opened.
bool WriteIndexFrameset(PageFrame& frame, const QString& stem, int height, bool robots = false);

// "{stem}oben.htm": the upper frame on `colour` ("#FFFFE0"), its links opening in the lower
// frame; `bar` writes what it shows (the title box and the letter bar). With `jumpScript` a
// letter may also open a page in the right frame (WriteFrameJumpScript); `robots` lets search
// engines index it (the person index). False when the page could not be opened.
bool WriteIndexLetterFrame(PageFrame& frame, const QString& stem, const QString& colour, bool jumpScript, bool robots,
                           const std::function<void()>& bar);

// "{stem}oben.htm": the boxed title on the index colour, links opening in the lower frame.
bool WriteIndexTopFrame(PageFrame& frame, const QString& title, const QString& stem);

// The count under an index: "1 Verweis" or "{n} Verweise", with `persons` 0 or more also
// "(zu 1 Person)" or "(zu {n} Personen)"; the words separated by `blank` (" " or "&nbsp;").
QString IndexCountText(int references, int persons, const QString& blank);

// The script of a letter bar whose letters open a page in the right frame as well.
void WriteFrameJumpScript(PageFrame& frame);
// The script of a lower frame that shows the target of its first link in the right frame
// when it loads ("GehzuFirst").
void WriteFirstLinkScript(PageFrame& frame);
// The end of the head of a menu page in the left frame of the site's frame set: the script
// that shows the target of its first link in the right frame (run when the page loads, with
// `open`), the base target "right", "</head>" and the body tag, left open for its ">".
void WriteFirstLinkMenuHead(PageFrame& frame, bool open = true);

}  // namespace html
