#pragma once

#include "sheet/Wnd.h"

// A view whose window is a form made from a dialog template.
class CFormView : public CWnd {
public:
    explicit CFormView(int templateId) : m_nTemplateId(templateId) {}
    ~CFormView() override = default;

    int TemplateId() const { return m_nTemplateId; }

    // The base behaviour: the fields go into the form.
    virtual void OnInitialUpdate() { UpdateData(false); }

private:
    int m_nTemplateId;
};
