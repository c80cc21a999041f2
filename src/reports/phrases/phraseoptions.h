#pragma once
// Component names of the settings options that the phrase builders read (names, dates,
// places, life events, index entries). Each constant is the name of the settings dialog's
// control that holds the option and its key in the settings files.

#include "familydb/dboptions.h"
#include "reports/output/reportoptions.h"
#include "settings/optionids.h"

#include <QString>

namespace reports::options {

using familydb::options::BCGrp;    // suffix of negative years ("v.Chr.")
using familydb::options::nurJahr;  // "nur Jahreszahl": dates by their year only
using familydb::options::Unsch;    // "Unschärfe als Präfix": qualifiers are worded
using familydb::options::oLeb;     // "Personen unterdrücken": the privacy filter is on
using familydb::options::mPunt;    // "markierte Personen" are hidden too
using familydb::options::ArchGesBox;  // archive law chosen (0: birth-year rule)
using familydb::options::Edit1;    // "ab Geb.-Jahr": the limit year of the birth-year rule
using settings::options::FNGrp;    // filing surname: "FName", "FName2", right or left part
using settings::options::Folge1;   // media early in person entries
using settings::options::mBildvorMemo;  // media before the notes (when not early)
using settings::options::EinrK1;   // children and connected persons as hanging paragraphs

// ---- names
using settings::options::NamBox1;
using settings::options::NamBox2;
using settings::options::mFN2fett;
using settings::options::mSchreibw;
using settings::options::mKekm;
using settings::options::mRegFN;
using settings::options::mInxNZus;
using settings::options::mNamChg;
using settings::options::mEheNam;
using settings::options::FNSep;          // "Teiler": separator word of the left/right surname rules
using settings::options::mSepAlle;    // "alle": every separator word is tried
using settings::options::mRel;
// ---- privacy
using settings::options::PersUnt;
using settings::options::mPersName;
// ---- events and places
using settings::options::Zgeb;
using settings::options::Zget;
using settings::options::Zgest;
using settings::options::Zbest;
using settings::options::EinzDplBox;
using settings::options::InOrt;
using settings::options::mAlter;
using settings::options::mTU;
using settings::options::LabelnurJ;
using settings::options::ohnZus;
using settings::options::wPLZ;
using settings::options::mInxPLZ;
using settings::options::mOrt3;
// ---- numbers and references
using settings::options::NFnumBox;
using settings::options::mNoALno;

}  // namespace reports::options
