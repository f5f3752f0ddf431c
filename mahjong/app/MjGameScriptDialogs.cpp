/*
 * Builds and replaces the script's dialogs: popups and file notices described by the popup file
 * and radio dialogs described by the radio file, all on the animation manager's stage. One popup
 * or prompt (_promptDialog) and one menu or radio dialog (_menuDialog) are tracked at a time. A
 * replaced dialog is retired rather than deleted: it loses its listener and leaves the stage at
 * once. DeleteRetiredDialogs frees it, along with any popup-file copies replaced meanwhile, at the
 * next script step or at game end. While the last file notice is still the stage's dialog,
 * ShowPopup holds its request instead of replacing the notice.
 */
#include "framework/core/ConfigFile.h"
#include "framework/core/Framework.h"
#include "framework/dialogs/CastMemberDialog.h"
#include "framework/dialogs/CastMemberDialogResizable.h"
#include "framework/media/AnimationManager.h"
#include "framework/shell/FileNotice.h"
#include "framework/shell/MenuDialog.h"
#include "framework/stage/Cast.h"
#include "mahjong/app/MjGameScript.h"
#include "mahjong/screen/MjClassic.h"

namespace {

const char* const kNoControls = "missing";

} // namespace

bool MjGameScript::PopupDescribed(const std::string& section)
{
    if (_popupConfig == nullptr) {
        DebugVar(-1, "No popup file: popup %s not shown", section.c_str());
        return false;
    }
    const std::string controls =
        static_cast<std::string>(_popupConfig->Value(section, "controls", kNoControls, true));
    // A section with no controls key, or one whose value is literally "missing", counts as
    // undescribed.
    return controls != kNoControls;
}

ConfigFile* MjGameScript::NewPopupText()
{
    // The earlier copy may still back a dialog that is reporting, so it is retired and freed later
    // in DeleteRetiredDialogs.
    if (_popupText != nullptr) {
        _retiredConfigs.push_back(_popupText);
    }
    // Requires _popupConfig; both callers check it first through PopupDescribed.
    _popupText = _popupConfig->NewMemoryCopy();
    return _popupText;
}

void MjGameScript::ShowBuiltPopup(CastMemberDialogResizable* popup, int mode, int x, int y)
{
    // A mode 0 popup stays until it is closed; any other mode closes on a click outside it, and
    // mode 2 also appears without a fade-in.
    if (mode != 0) {
        popup->DisposeOnMouseDownOutside();
    }
    if (mode == 2) {
        popup->SetFadeInTime(0);
    }
    popup->Show(0, 0, -1, -1, false, 0);
    // An x of -1 leaves the popup where Show placed it, and y is ignored then.
    if (x != -1) {
        popup->Move(x, y, true);
    }
    if (_screen != nullptr) {
        _screen->HideButtons();
    }
}

void MjGameScript::ShowPopup(const std::string& section, int id, int mode, int x, int y,
                             const std::string& text)
{
    if (!PopupDescribed(section)) {
        return;
    }
    if (FileNoticeOpen()) {
        // A later request overwrites an earlier held one, so only the last one asked for opens
        // once the notice closes.
        _heldPopup = HeldPopup{section, id, mode, x, y, text};
        return;
    }
    RetireDialog(_promptDialog);
    ConfigFile* description = _popupConfig;
    if (!text.empty()) {
        // So that the dialog sizes itself around the text.
        description = NewPopupText();
        // Writing into the copy leaves the shared popup file untouched for popups without their
        // own text.
        description->Write(section, "text", text);
    }
    auto* popup = new CastMemberDialogResizable(description, DialogCast(), id, nullptr, this);
    _promptDialog = popup;
    popup->Init(description, section);
    ShowBuiltPopup(popup, mode, x, y);
}

void MjGameScript::ShowFileNotice(const std::string& section, int id, int mode,
                                  const std::vector<std::string>& lines)
{
    if (!PopupDescribed(section)) {
        return;
    }
    // A new file notice replaces whatever prompt is open, even an earlier notice.
    RetireDialog(_promptDialog);
    ConfigFile* description = NewPopupText();
    FileNotice notice(description, section, [&] {
        return new CastMemberDialogResizable(description, DialogCast(), id, nullptr, this);
    });
    CastMemberDialogResizable* popup = notice.Build(lines);
    if (popup == nullptr) {
        // Told, and the program ends.
        return;
    }
    _promptDialog = popup;
    // Remembered so that FileNoticeOpen can hold popups back while the notice is showing.
    _fileNotice = popup;
    ShowBuiltPopup(popup, mode, -1, -1);
}

bool MjGameScript::FileNoticeOpen() const
{
    const Cast* stage = DialogCast();
    // The pointer is only compared. The notice counts as open only while it is still the current
    // prompt and the stage's current dialog, so a notice the player closed or that was replaced
    // lets held popups through.
    return _fileNotice != nullptr && _fileNotice == _promptDialog && stage != nullptr &&
           stage->GetDialog() == _fileNotice;
}

void MjGameScript::ShowRadioDialog(const std::string& section, int id, int x, int y)
{
    RetireDialog(_menuDialog);
    _menuDialog = nullptr;
    if (_screen != nullptr) {
        _screen->HideButtons();
    }
    // The board buttons are already hidden even when no radio dialog can be shown.
    if (_radioConfig == nullptr) {
        DebugVar(-1, "No radio file: dialog %s not shown", section.c_str());
        return;
    }
    auto* menu = new MenuDialog(_radioConfig, DialogCast(), id, this);
    _menuDialog = menu;
    menu->Init(_radioConfig, section);
    menu->Show(0, 0, -1, -1, false, 0);
    if (x != -1) {
        menu->Move(x, y, true);
    }
}

Cast* MjGameScript::DialogCast() const
{
    return _framework != nullptr && _framework->_animationManager != nullptr
               ? _framework->_animationManager->GetCast()
               : nullptr;
}

void MjGameScript::RetireDialog(CastMemberDialog* dialog)
{
    if (dialog == nullptr) {
        return;
    }
    if (dialog == _promptDialog) {
        _promptDialog = nullptr;
    }
    if (dialog == _fileNotice) {
        // Its memory may serve a later dialog.
        _fileNotice = nullptr;
    }
    if (dialog == _menuDialog) {
        _menuDialog = nullptr;
    }
    // Nothing it reports from now on reaches the script.
    dialog->SetListener(nullptr);
    Cast* stage = dialog->GetCast();
    if (stage != nullptr) {
        stage->DetachDialog(dialog);
    }
    // Checked again after DetachDialog; a dialog still tied to a stage is hidden and unbound from
    // it before it waits for deletion.
    if (dialog->GetCast() != nullptr) {
        dialog->Hide();
        dialog->SetCast(nullptr);
    }
    _retiredDialogs.push_back(dialog);
}

void MjGameScript::DeleteRetiredDialogs()
{
    std::vector<CastMemberDialog*> retired;
    // The swap empties the list before any deletion, so a dialog retired during deletion waits for
    // the next call.
    retired.swap(_retiredDialogs);
    for (CastMemberDialog* dialog : retired) {
        Cast* stage = dialog->GetCast();
        if (stage != nullptr) {
            stage->SafeDelete(dialog);
        } else {
            delete dialog;
        }
    }
    // The configurations outlive the dialogs made on them.
    for (ConfigFile* config : _retiredConfigs) {
        delete config;
    }
    _retiredConfigs.clear();
}
