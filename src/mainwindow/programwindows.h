#pragma once
// The windows of the later subsystems that the program creates at its start
// (CreateProgramWindows). They do not register themselves anywhere: the start keeps them
// here, and only the main window's folder reaches them. A window that is closed for good
// and deleted reads as nullptr.

#include <QPointer>

class TFAnzVbP;
class TFFOrt;
class TFOrt;
class TFCheck;
class TFAbfr;
class TFNach;
class TFPhras;
class TFNLad;
class TFDExch;
class TFEditor;
class TFAhnL;
class TFDOC;
class TFSyn;
class TFZeitM;
class TFAhnT;

struct ProgramWindows {
    QPointer<TFAnzVbP> FAnzVbP;
    QPointer<TFFOrt> FFOrt;
    QPointer<TFOrt> FOrt;
    QPointer<TFCheck> FCheck;
    QPointer<TFAbfr> FAbfr;
    QPointer<TFNach> FNach;
    QPointer<TFPhras> FPhras;
    QPointer<TFNLad> FNLad;
    QPointer<TFDExch> FDExch;
    QPointer<TFEditor> FEditor;
    QPointer<TFAhnL> FAhnL;
    QPointer<TFDOC> FDOC;
    QPointer<TFSyn> FSyn;
    QPointer<TFZeitM> FZeitM;
    QPointer<TFAhnT> FAhnT;
};

// The program's windows of this run (all nullptr before CreateProgramWindows).
ProgramWindows& programWindows();
