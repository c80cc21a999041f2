#pragma once
// Component names of the settings options that the source texts of reports read (the
// "&Quellen" page, the person lists' source line and connected persons, the special files,
// and the data exchange window's GEDCOM source boxes). Each constant is the name of the
// control that holds the option and its key in the settings files.

#include "lookup/reportlookup.h"
#include "reports/output/reportoptions.h"
#include "settings/optionids.h"

#include <QString>

namespace reports::options {

using lookup::options::mDOC;     // "einfügen": source texts are inserted
using lookup::options::mQid;     // "Quellenkürzel": the key is printed in front of a note
using settings::options::DocEdit;  // the document folder of the source files
using settings::options::JPGEdit;  // the picture folder

using settings::options::QTGrp;
using settings::options::mKurzTit;
using settings::options::nurDOC;
using settings::options::bEreig;
using settings::options::elimZitat;
using settings::options::mTxtQu;
using settings::options::mQuell;
using settings::options::mQbdPers;
using settings::options::mPatT;
using settings::options::mPatK;
using settings::options::mTRZ;
using settings::options::mVPElt;
using settings::options::mfortlfd;
using settings::options::mBiog;
using settings::options::mXDOC;
using settings::options::mVDOC;
using settings::options::mStrExkurse;
using settings::options::mZwiUeb;
// GEDCOM export: the boxes of the data exchange window, named as the option store names them
using settings::options::TFDExch::SOURBox;
using settings::options::TFDExch::VollSour;
using settings::options::TFDExch::mMedFilesGC;
using settings::options::TFDExch::BDOC;
using settings::options::TFDExch::XDOC;

}  // namespace reports::options
