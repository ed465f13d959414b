#pragma once
// A page on a small template standing in for the update page: it counts its
// construction and, when asked, ends the run from its initialisation as the update
// procedure would, with an exit code.
#include <memory>
#include <optional>

#include "platform/Dialog.h"
#include "platform/EventLoop.h"
#include "update/app/UpdateApp.h"

class CQuittingPage : public platform::CPropertyPage {
public:
    explicit CQuittingPage(std::optional<int> exitCode) : CPropertyPage(PageTemplate()), exitCode(exitCode) {}
    bool OnInitDialog() override {
        ++initialised;
        if (exitCode) platform::RequestQuit(*exitCode);
        return CPropertyPage::OnInitDialog();
    }
    static platform::DialogTemplate PageTemplate() {
        return platform::DialogTemplate{
            129, "Update", "System", 10, 298, 211, {{1017, platform::ControlKind::TextRight, "-", 34, 196, 257, 8, 0}}};
    }
    static inline int initialised = 0;

private:
    std::optional<int> exitCode;
};

inline CUpdateApp::PageFactory Pages(std::optional<int> exitCode) {
    CQuittingPage::initialised = 0;
    return [exitCode] { return std::make_unique<CQuittingPage>(exitCode); };
}
