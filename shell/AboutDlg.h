#pragma once

#include "sheet/Dialog.h"
#include "sheet/Resource.h"

// The About box: its template says everything; it has no data and no handlers.
class CAboutDlg : public CDialog {
public:
    CAboutDlg() : CDialog(IDD_ABOUTBOX) {}
};
