#pragma once

#include "framework/core/Export.h"
#include "framework/dialogs/Control.h"
#include "framework/dialogs/DialogFontSize.h"
#include "framework/dialogs/DialogParts.h"
#include "framework/dialogs/PlainFrame.h"

#include <string>

// An image button of a dialog description ("type" "button"): "img" (four looks side by side:
// normal, highlighted, held, disabled), "exitcode" (the value it closes the dialog with; 0 keeps
// the dialog open), "enabled", "enter" and "esc" (the button answers the Return or Escape key),
// "immediateaction", "sound" and "word" (what its plain look says when its picture cannot serve:
// see DialogParts).
class FRAMEWORK_API ControlButton : public Control
{
public:
    ControlButton();

    // The common keys and the button's own. True with an image: the picture, else the plain
    // button (false only when no font makes its word).
    bool Load(ConfigFile* file, const std::string& section) override;
    ~ControlButton() override;

    // With the control's id and exit code.
    void AddTo(CastMemberDialog* dialog) override;
    // The size of the plain look's word; 0 with a picture of the theme's.
    int GetTextSize() override;
    DialogFontSize::Asked GetTextSizeAsked() override;
    // The plain look made again with its word at size, and shown by the item.
    bool SetTextSize(int size) override;
    // One look of the image; 0 without an image.
    int GetH() override;
    int GetW() override;

    // Stores id and adds the button, binding the Return and Escape keys to it as its flags say.
    // Without an image nothing is added.
    virtual void AddTo(CastMemberDialog* dialog, int id, int exitCode);

    bool IsEnterItem() const { return _enter; }
    bool IsEscItem() const { return _esc; }
    int GetExitCode() const { return _exitCode; }
    Image* GetImage() const { return _image; }
    bool GetImmediateAction() const { return _immediateAction; }
    const std::string& GetSound() const { return _sound; }

private:
    bool _enter = false;
    bool _esc = false;
    int _exitCode = 1;
    Image* _image = nullptr; // owned
    // The plain look's word, colours, room and font, and the size the word is made at (0: the
    // image is the theme's picture).
    std::string _word;
    PlainFrame::Colours _wordColours;
    DialogParts::Room _room{0, 0};
    DialogFontSize::Named _wordFont;
    int _wordSize = 0;
    bool _immediateAction = true;
    std::string _sound;
};
