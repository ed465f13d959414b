/*
 * A dialog copies its template and builds one ControlState per control. The setters change that
 * state and tell the backend only while the dialog is created. DoModal, and the property sheet's
 * DoModal, create the window, run a nested loop until EndDialog sets ended, then destroy it.
 * UpdateData runs DoDataExchange, which moves text between members and controls through
 * CDataExchange.
 */
#include "platform/Dialog.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/Backend.h"
#include "platform/EventLoop.h"

namespace platform {
namespace {

ControlState FromTemplate(const ControlTemplate& layout) {
    ControlState state;
    state.layout = layout;
    state.text = layout.text;
    // A control is enabled unless kDisabled is set and visible only when kVisible is set, so a
    // style of 0 gives a hidden, enabled control.
    state.enabled = (layout.style & kDisabled) == 0;
    state.visible = (layout.style & kVisible) != 0;
    return state;
}

// Runs a modal loop until `ended`; -1 when a quit request or a stall ended it instead.
int RunModal(const bool& ended, const int& result) {
    // No deadline is passed, so the loop ends only as Done, Quit or Stalled, and the last two both
    // give -1.
    LoopEnd end = RunLoopUntil([&ended] { return ended; });
    return end == LoopEnd::Done ? result : -1;
}

// OK, Cancel and the close box end a modal window.
std::optional<int> EndingAnswer(uint32_t message, uintptr_t wParam) {
    // The close box answers as IDCANCEL.
    if (message == kCloseMessage) return IDCANCEL;
    if (message == kCommandMessage && (wParam == IDOK || wParam == IDCANCEL)) return static_cast<int>(wParam);
    return std::nullopt;
}

}  // namespace

CDialog::CDialog(const DialogTemplate& dialogTemplate) : layout(dialogTemplate) {
    SetTitle(layout.caption);
    for (const ControlTemplate& control : layout.controls) controls.push_back(FromTemplate(control));
}

CDialog::~CDialog() { Destroy(); }

int CDialog::DoModal() {
    Create();
    int answer = RunModal(ended, result);
    Destroy();
    return answer;
}

bool CDialog::Create() {
    // Clearing ended lets the same object run modally again after an earlier EndDialog.
    ended = false;
    Backend().DialogCreated(*this);
    MarkCreated(true);
    return OnInitDialog();
}

void CDialog::Destroy() {
    // Destroying a second time, or destroying a dialog never created, does nothing, so the
    // destructor may safely follow DoModal.
    if (!IsCreated()) return;
    OnDestroy();
    MarkCreated(false);
}

void CDialog::EndDialog(int answer) {
    result = answer;
    ended = true;
}

bool CDialog::OnInitDialog() {
    UpdateData(false);
    return true;
}

void CDialog::DoDataExchange(CDataExchange&) {}

intptr_t CDialog::OnMessage(uint32_t message, uintptr_t wParam, intptr_t) {
    if (std::optional<int> answer = EndingAnswer(message, wParam)) EndDialog(*answer);
    return 0;
}

int CDialog::UpdateData(bool saveAndValidate) {
    CDataExchange exchange(*this, saveAndValidate);
    DoDataExchange(exchange);
    return exchange.Failed() ? 0 : 1;
}

const ControlState* CDialog::Control(int id) const {
    auto it = std::find_if(controls.begin(), controls.end(), [id](const ControlState& c) { return c.layout.id == id; });
    return it == controls.end() ? nullptr : &*it;
}

ControlState* CDialog::FindControl(int id) { return const_cast<ControlState*>(std::as_const(*this).Control(id)); }

void CDialog::Changed(int id) {
    if (IsCreated()) Backend().ControlChanged(*this, id);
}

void CDialog::SetControlText(int id, const std::string& text) {
    ControlState* control = FindControl(id);
    if (!control) return;
    // With a limit of 4, "ABCDEF" is stored as "ABCD"; a limit of 0 keeps the whole text.
    control->text = control->textLimit ? text.substr(0, control->textLimit) : text;
    Changed(id);
}

void CDialog::SetTextLimit(int id, size_t maxLength) {
    if (ControlState* control = FindControl(id)) {
        control->textLimit = maxLength;
        // Sets the current text again so a tighter limit cuts it at once and the backend is told.
        if (maxLength && control->text.size() > maxLength) SetControlText(id, control->text);
    }
}

std::string CDialog::ControlText(int id) const {
    const ControlState* control = Control(id);
    return control ? control->text : std::string();
}

void CDialog::EnableControl(int id, bool enabled) {
    if (ControlState* control = FindControl(id)) {
        control->enabled = enabled;
        Changed(id);
    }
}

void CDialog::ShowControl(int id, bool visible) {
    if (ControlState* control = FindControl(id)) {
        control->visible = visible;
        Changed(id);
    }
}

void CDialog::SetProgressRange(int id, int low, int high) {
    if (ControlState* control = FindControl(id)) {
        control->rangeLow = low;
        // A high below low collapses the range to low: a range of (10, 5) gives 10..10 and moves
        // any position to 10.
        control->rangeHigh = std::max(low, high);
        control->position = std::clamp(control->position, control->rangeLow, control->rangeHigh);
        Changed(id);
    }
}

void CDialog::SetProgressPos(int id, int position) {
    if (ControlState* control = FindControl(id)) {
        control->position = std::clamp(position, control->rangeLow, control->rangeHigh);
        Changed(id);
    }
}

void CDialog::SetProgressStep(int id, int step) {
    if (ControlState* control = FindControl(id)) control->step = step;
}

void CDialog::StepProgress(int id) {
    // From position 95 with step 10 in the range 0..100, the bar goes to 100, not 105.
    if (const ControlState* control = Control(id)) SetProgressPos(id, control->position + control->step);
}

Size CDialog::ControlClientSize(int id) const {
    return IsCreated() && Control(id) ? Backend().ControlClientSize(*this, id) : Size{};
}

bool CDialog::Click(int id) {
    const ControlState* control = Control(id);
    // A click on a missing, disabled or hidden control reaches no handler.
    if (!control || !control->enabled || !control->visible) return false;
    OnMessage(kCommandMessage, static_cast<uintptr_t>(id), 0);
    return true;
}

void CDataExchange::Text(int id, std::string& member, size_t maxLength) {
    // Pushing sets the limit first, so SetControlText already cuts a member longer than maxLength.
    if (!saving) {
        dialog.SetTextLimit(id, maxLength);
        dialog.SetControlText(id, member);
        return;
    }
    std::string text = dialog.ControlText(id);
    // Pulling a text over the limit marks the exchange failed and leaves the member unchanged;
    // later Text calls in the same pass still run.
    if (maxLength && text.size() > maxLength) {
        failed = true;
        return;
    }
    member = std::move(text);
}

CPropertySheet::~CPropertySheet() { MarkCreated(false); }

void CPropertySheet::AddPage(CPropertyPage* page) {
    page->sheet = this;
    pages.push_back(page);
}

int CPropertySheet::DoModal() {
    ended = false;
    Backend().SheetCreated(*this);
    MarkCreated(true);
    // Pages are created after the sheet is marked created and destroyed before that mark is
    // cleared.
    for (CPropertyPage* page : pages) page->Create();
    int answer = RunModal(ended, result);
    for (CPropertyPage* page : pages) page->Destroy();
    MarkCreated(false);
    return answer;
}

void CPropertySheet::EndDialog(int answer) {
    result = answer;
    ended = true;
}

intptr_t CPropertySheet::OnMessage(uint32_t message, uintptr_t wParam, intptr_t) {
    if (std::optional<int> answer = EndingAnswer(message, wParam)) EndDialog(*answer);
    return 0;
}

}  // namespace platform
