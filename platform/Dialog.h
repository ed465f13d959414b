#pragma once
// Dialogs as data. A template is a table of controls; a dialog made from it keeps the
// state of every control (text, enabled, visible, progress) and the backend shows it:
// the Qt backend as widgets, the headless backend not at all, tests read the state here.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Window.h"

namespace platform {

enum class ControlKind {
    TextLeft,
    TextCentre,
    TextRight,
    GroupBox,
    Edit,
    PushButton,
    DefaultPushButton,
    ProgressBar,
    SmoothProgressBar,
    Icon,  // the program icon
};

// Style flags of a control.
constexpr uint32_t kVisible = 1u << 0;
constexpr uint32_t kDisabled = 1u << 1;
constexpr uint32_t kCentred = 1u << 2;  // edit text or group-box caption centred
constexpr uint32_t kReadOnly = 1u << 3;
constexpr uint32_t kBorder = 1u << 4;

constexpr int kNoControlId = -1;  // labels and frames that nobody addresses

struct ControlTemplate {
    int id = kNoControlId;
    ControlKind kind = ControlKind::TextLeft;
    std::string text;
    int x = 0, y = 0, width = 0, height = 0;  // dialog units
    uint32_t style = kVisible;
};

struct DialogTemplate {
    int resourceId = 0;
    std::string caption;
    std::string fontFace;
    int pointSize = 0;
    int width = 0, height = 0;  // dialog units
    std::vector<ControlTemplate> controls;
};

// The live state of one control.
struct ControlState {
    ControlTemplate layout;
    std::string text;
    bool enabled = true;
    bool visible = true;
    size_t textLimit = 0;  // 0: no limit
    int rangeLow = 0, rangeHigh = 100;
    int position = 0;
    int step = 10;
};

class CDataExchange;

class CDialog : public CWindow {
public:
    explicit CDialog(const DialogTemplate& dialogTemplate);
    ~CDialog() override;

    // Runs the dialog modally: creates it, calls OnInitDialog, runs a nested loop until
    // EndDialog, destroys it. Returns the EndDialog result, or -1 when a quit request or
    // a stalled headless loop ended the run (the quit request stays pending).
    int DoModal();
    // Creates the dialog without a loop of its own (tests, pages of a sheet).
    // Returns OnInitDialog's answer.
    bool Create();
    void Destroy();
    void EndDialog(int result);
    bool Ended() const { return ended; }

    // Called once the controls exist. The base pushes the members to the controls.
    virtual bool OnInitDialog();
    // Called while the window is destroyed, controls still readable. DoModal and Destroy
    // call it; a dialog deleted while its window exists only gets the base one.
    virtual void OnDestroy() {}
    // Binds text members to controls; see CDataExchange.
    virtual void DoDataExchange(CDataExchange& exchange);
    // The base ends the dialog on IDOK, IDCANCEL and kCloseMessage.
    intptr_t OnMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

    // Runs the data exchange: true pulls the controls into the members, false pushes
    // the members to the controls. Returns 1 on success, 0 when a text broke its limit.
    int UpdateData(bool saveAndValidate);

    const DialogTemplate& Template() const { return layout; }
    // The first control with `id`, or nullptr.
    const ControlState* Control(int id) const;

    // A control with a text limit keeps only the first `textLimit` characters.
    void SetControlText(int id, const std::string& text);
    void SetTextLimit(int id, size_t maxLength);
    std::string ControlText(int id) const;
    void EnableControl(int id, bool enabled);
    void ShowControl(int id, bool visible);
    // Progress bars. The position is kept inside the range.
    void SetProgressRange(int id, int low, int high);
    void SetProgressPos(int id, int position);
    void SetProgressStep(int id, int step);
    void StepProgress(int id);
    // Client area of a control in pixels (for off-screen painting).
    Size ControlClientSize(int id) const;
    // The user clicks a control: delivers kCommandMessage when it is visible and enabled.
    // Returns whether the click reached the dialog.
    bool Click(int id);

private:
    ControlState* FindControl(int id);
    void Changed(int id);

    DialogTemplate layout;
    std::vector<ControlState> controls;
    bool ended = false;
    int result = 0;
};

// One pass of the data exchange between a dialog's members and its controls.
class CDataExchange {
public:
    CDataExchange(CDialog& dialog, bool saveAndValidate) : dialog(dialog), saving(saveAndValidate) {}
    bool Saving() const { return saving; }
    // Exchanges `member` with control `id`. With `maxLength` the control holds at most that
    // many characters: a longer member is cut when pushed, and a longer control text is
    // refused when pulled (the member stays as it was and the exchange fails).
    void Text(int id, std::string& member, size_t maxLength = 0);
    bool Failed() const { return failed; }

private:
    CDialog& dialog;
    bool saving;
    bool failed = false;
};

class CPropertySheet;

// A page of a property sheet: a dialog without a frame of its own.
class CPropertyPage : public CDialog {
public:
    using CDialog::CDialog;
    // The sheet holding the page (the program's main window), or nullptr.
    CPropertySheet* Sheet() const { return sheet; }

private:
    friend class CPropertySheet;
    CPropertySheet* sheet = nullptr;
};

// A modal sheet holding pages; the sheet is the top-level window (title, icon, top-most),
// the pages carry the controls. The sheet's own buttons are OK, Cancel and Apply.
class CPropertySheet : public CWindow {
public:
    CPropertySheet() = default;
    ~CPropertySheet() override;
    void AddPage(CPropertyPage* page);
    const std::vector<CPropertyPage*>& Pages() const { return pages; }
    CPropertyPage* Page(size_t index) const { return index < pages.size() ? pages[index] : nullptr; }
    // As CDialog::DoModal; OK and Cancel end the run with IDOK and IDCANCEL.
    int DoModal();
    void EndDialog(int result);
    bool Ended() const { return ended; }
    intptr_t OnMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

private:
    std::vector<CPropertyPage*> pages;
    bool ended = false;
    int result = 0;
};

}  // namespace platform
