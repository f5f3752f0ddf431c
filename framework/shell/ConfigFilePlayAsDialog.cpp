/*
 * Reads the choose-player dialog's description in its constructor: the opening animation's sound,
 * five buttons, the player list's place, size, colours and font, and three texts. A local table
 * pairs each button section with its image and position members, and one loop fills them all. The
 * list colours build on each other: the text falls back to a theme colour readable on the
 * background, and the highlight falls back to a mix of background and text, so these three must be
 * read in this order. The destructor deletes the five button images and the list font.
 */
#include "framework/shell/ConfigFilePlayAsDialog.h"

#include "framework/dialogs/DialogFontSize.h"
#include "framework/dialogs/DialogParts.h"
#include "framework/dialogs/PlainFrame.h"
#include "framework/media/Font.h"
#include "framework/media/Image.h"
#include "framework/shell/DescriptionValues.h"

ConfigFilePlayAsDialog::ConfigFilePlayAsDialog(const std::string& file, ConfigFile* parent,
                                               bool yieldWhileLoading)
    : ConfigFile(file, parent, yieldWhileLoading, false, false)
{
    SetClassLabel("ConfigFilePlayAsDialog");
    SetName("ConfigFilePlayAsDialog");
    using V = DescriptionValues;
    _openAnimSound = V::Text(*this, "openanim", "sound", "none");

    // Each entry points at this object's own members, so the loop writes straight into them.
    struct Button
    {
        const char* section;
        Image** image;
        Point* pos;
    };
    const Button buttons[] = {
        {"okbutton", &_okButtonImage, &_okButtonPos},
        {"cancelbutton", &_cancelButtonImage, &_cancelButtonPos},
        {"deletebutton", &_deleteButtonImage, &_deleteButtonPos},
        {"upbutton", &_upButtonImage, &_upButtonPos},
        {"downbutton", &_downButtonImage, &_downButtonPos},
    };
    // Each button image is read as a single look and passed through DialogParts::UsableButton with
    // its section before being stored.
    for (const Button& button : buttons) {
        *button.image = DialogParts::UsableButton(*this, button.section,
                                                  NewImage(button.section, "img", false, 1, 1));
        *button.pos = ValueAsPoint(button.section, "pos", Point(0, 0));
    }

    const Color black(0, 0, 0, 255);
    _playerListPos = ValueAsPoint("playerlist", "pos", Point(0, 0));
    _playerListDim = ValueAsDimension("playerlist", "dim", Dimension(0, 0));
    // A colour the theme got wrong is shown as the theme's own: the names read on the list's
    // box, and the chosen one's bar stands apart from it (its name is drawn to read on it).
    _playerListBackColor = ValueAsColor("playerlist", "backcol", black, DialogParts::kThemeShadow);
    _playerListTextColor =
        ValueAsColor("playerlist", "textcol", black,
                     PlainFrame::Readable(DialogParts::kThemeText, _playerListBackColor));
    // The fallback is PlainFrame::Mix of the background and text colours with 60, both already
    // read above.
    _playerListHilightColor =
        ValueAsColor("playerlist", "hilightcol", black,
                     PlainFrame::Mix(_playerListBackColor, _playerListTextColor, 60));
    _playerListFont = DialogFontSize::Open(*this, "playerlist", "font", "fontsize", "fontstyle");

    _welcomeText = V::Text(*this, "text", "welcome", "0");
    // The default is built from the welcome text, so welcome must be read first; a welcome of
    // "Hello" gives "Hello " here when noplayer is missing.
    _noPlayerText = V::Text(*this, "text", "noplayer", _welcomeText + " ");
    _clickHereText = V::Text(*this, "text", "clickhere", "0");
}

ConfigFilePlayAsDialog::~ConfigFilePlayAsDialog()
{
    // The list holds copies of the five pointers, and each image is deleted once through them.
    for (Image* image : {_okButtonImage, _cancelButtonImage, _deleteButtonImage, _upButtonImage,
                         _downButtonImage}) {
        delete image;
    }
    delete _playerListFont;
}
