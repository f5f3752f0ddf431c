/*
 * Reads the name-entry dialog's description once, in the constructor, into plain members: the
 * explaining text's place, size, layout, font and colours, the OK and Cancel buttons, the box the
 * name is typed in, the info line and four message strings. Two local helpers fix what a key
 * missing everywhere yields: "0" for a text, 0 for a number. Each colour comes through
 * ValueAsColor with a theme colour as its fallback. The typed text's fallback is worked out from
 * the box's background, so that background has to be read first.
 */
#include "framework/shell/ConfigFileEnterNameDialog.h"

#include "framework/dialogs/DialogFontSize.h"
#include "framework/dialogs/DialogParts.h"
#include "framework/dialogs/PlainFrame.h"
#include "framework/media/Font.h"
#include "framework/media/Image.h"

namespace {

// A text key that is missing everywhere reads as "0", as every dialog text does.
std::string Text(ConfigFile& file, const char* section, const char* key)
{
    return file.Value(section, key, "0", true);
}

int Integer(ConfigFile& file, const char* section, const char* key)
{
    // The number is read with a default of 0.0 and then turned into an int by AsInt, so a key
    // missing everywhere gives 0.
    return ConfigFile::AsInt(file.Value(section, key, 0.0, true));
}

} // namespace

ConfigFileEnterNameDialog::ConfigFileEnterNameDialog(const std::string& file, ConfigFile* parent,
                                                     bool yieldWhileLoading)
    : ConfigFile(file, parent, yieldWhileLoading, false, false)
{
    SetName("ConfigFileEnterNameDialog");
    SetClassLabel("ConfigFileEnterNameDialog");
    // Opaque black is the plain default for every colour below; the theme fallbacks are given
    // separately.
    const Color black(0, 0, 0, 255);
    const Point origin(0, 0);

    _bodyText = Text(*this, "bodytext", "str");
    _bodyTextPos = ValueAsPoint("bodytext", "pos", origin);
    _bodyTextDim = ValueAsDimension("bodytext", "dim", Dimension(0, 0));
    _bodyTextJustify = Integer(*this, "bodytext", "justify");
    _bodyTextFont.reset(DialogFontSize::Open(*this, "bodytext", "font", "fontsize", "fontstyle"));
    // A colour the theme got wrong is shown as the theme's own, which reads on its frame.
    _bodyTextColor = ValueAsColor("bodytext", "col", black, DialogParts::kThemeText);
    _bodyTextShadowDepth = Integer(*this, "bodytext", "shadowdepth");
    _bodyTextShadowColor = ValueAsColor("bodytext", "shadowcol", black, DialogParts::kThemeShadow);

    // The 1, 1 asks NewImage for a single look, one column by one row, and
    // DialogParts::UsableButton gets the section name along with the image before it is stored.
    _okButtonImage.reset(
        DialogParts::UsableButton(*this, "okbutton", NewImage("okbutton", "img", false, 1, 1)));
    _okButtonPos = ValueAsPoint("okbutton", "pos", origin);
    _cancelButtonImage.reset(DialogParts::UsableButton(
        *this, "cancelbutton", NewImage("cancelbutton", "img", false, 1, 1)));
    _cancelButtonPos = ValueAsPoint("cancelbutton", "pos", origin);

    // The text box's place, size, character limit and font are read in the same pattern as the
    // body text.
    _textInputPos = ValueAsPoint("textinput", "pos", origin);
    _textInputDim = ValueAsDimension("textinput", "dim", Dimension(0, 0));
    _textInputLimit = Integer(*this, "textinput", "limit");
    _textInputFont.reset(DialogFontSize::Open(*this, "textinput", "font", "fontsize", "fontstyle"));
    // Read before the text colour: this value feeds the text colour's readable fallback just
    // below, so swapping the two would base it on an unread colour.
    _textInputBackColor = ValueAsColor("textinput", "backcol", black, DialogParts::kThemeShadow);
    // The typed name in its place reads on the box it is typed in.
    _textInputColor =
        ValueAsColor("textinput", "col", black,
                     PlainFrame::Readable(DialogParts::kThemeText, _textInputBackColor));

    // The info line has a width but no justify or shadow depth, unlike the body text.
    _infoPos = ValueAsPoint("info", "pos", origin);
    _infoWidth = Integer(*this, "info", "width");
    _infoFont.reset(DialogFontSize::Open(*this, "info", "font", "fontsize", "fontstyle"));
    _infoColor = ValueAsColor("info", "col", black, DialogParts::kThemeText);
    _infoShadowColor = ValueAsColor("info", "shadowcol", black, DialogParts::kThemeShadow);

    // The four messages all live in the "text" section and fall back to "0" through Text.
    _enter1 = Text(*this, "text", "enter1");
    _enter2 = Text(*this, "text", "enter2");
    _cannotBeEmpty = Text(*this, "text", "cannotbeempty");
    _alreadyInUse = Text(*this, "text", "alreadyinuse");
}

ConfigFileEnterNameDialog::~ConfigFileEnterNameDialog() = default;
