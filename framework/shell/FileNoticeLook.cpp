#include "framework/shell/FileNoticeLook.h"

#include "SDL.h"
#include "framework/core/Color.h"
#include "framework/dialogs/DialogParts.h"
#include "framework/dialogs/PlainFrame.h"
#include "framework/media/Canvas.h"
#include "framework/media/Font.h"
#include "framework/media/Image.h"
#include "framework/media/ImageResource.h"
#include "framework/media/SurfaceBudget.h"
#include "framework/shell/FileNotice.h"

#include <algorithm>
#include <memory>
#include <string>

namespace {

// The plain look's controls: sections only this look writes.
constexpr const char* kPlainControls = "plainnoticecontrols";
constexpr const char* kPlainFrame = "plainnoticeframe";
constexpr const char* kPlainButton = "plainnoticeok";
// Pictures drawn here rather than read: the value only has to name something.
constexpr const char* kDrawn = "drawn";
// The frame's sheet: 3 x 3 tiles of this side.
constexpr int kTileSide = 16;
constexpr int kTiles = 3;
constexpr const char* kOk = "OK";

// An image on a sheet of frames drawn here, which goes with it; a sheet the surface budget
// refused gives an image without a picture, as a refused file does.
Image* SheetImage(ImageResource* sheet)
{
    sheet->AllowImageDelete(true);
    return new Image(sheet, 0, 0, 0);
}

} // namespace

FileNoticeLook::FileNoticeLook(ConfigFile* description, const std::string& section,
                               const FontChoice* font, bool plain)
    : ConfigFile("", description, false, true, false), _description(description), _section(section),
      _ownFont(font != nullptr), _plain(plain)
{
    SetClassLabel("File Notice Look");
    // A dialog lists a section's keys from the file it is given, not from its parent.
    CopyEntriesFrom(*description);
    if (font != nullptr) {
        Write(section, "font", font->file);
        Write(section, "fontsize", font->size);
        Write(section, "fontstyle", font->style);
    }
    if (!plain) {
        return;
    }
    Write(section, "controls", kPlainControls);
    Write(kPlainControls, "1", kPlainFrame);
    Write(kPlainControls, "2", kPlainButton);
    Write(kPlainFrame, "type", "background");
    Write(kPlainFrame, "tileimage", kDrawn);
    Write(kPlainFrame, "tilecols", kTiles);
    Write(kPlainFrame, "tilerows", kTiles);
    Write(kPlainFrame, "headerheight", 0);
    Write(kPlainFrame, "footerheight", 0);
    Write(kPlainButton, "type", "button");
    Write(kPlainButton, "img", kDrawn);
    // Its word, not a word made of the section's name, whatever font it is drawn in.
    Write(kPlainButton, "word", kOk);
    Write(kPlainButton, "id", FileNotice::kOkItem);
    Write(kPlainButton, "exitcode", 1);
    Write(kPlainButton, "pin", FileNotice::kOkPin);
    Write(kPlainButton, "enter", 1);
    Write(kPlainButton, "esc", 1);
    Write(kPlainButton, "immediateaction", 1);
}

FileNoticeLook::~FileNoticeLook() = default;

Image* FileNoticeLook::NewImage(std::string section, std::string key, bool perPixel, int cols,
                                int rows)
{
    if (!_plain) {
        // The OK button judges its own picture and draws a plain one when that cannot serve.
        return _description->NewImage(section, key, perPixel, cols, rows);
    }
    if (section == kPlainFrame && key == "tileimage") {
        return NewPlainFrame();
    }
    if (section == kPlainButton && key == "img") {
        return NewPlainButton();
    }
    // The plain look shows no picture file.
    return nullptr;
}

Font* FileNoticeLook::NewFont(std::string section, std::string fileKey, std::string sizeKey,
                              std::string styleKey)
{
    if (_ownFont && section == _section) {
        return ConfigFile::NewFont(section, fileKey, sizeKey, styleKey);
    }
    return _description->NewFont(section, fileKey, sizeKey, styleKey);
}

std::string FileNoticeLook::TextFontSection(ConfigFile& description, const std::string& section)
{
    // As the dialog reads it: its own section's font when that names a size, else "dialog"'s.
    const bool own = AsInt(description.Value(section, "fontsize", 0.0, true)) != 0;
    return own ? section : "dialog";
}

Font* FileNoticeLook::NewTextFont()
{
    return NewFont(TextFontSection(*this, _section), "font", "fontsize", "fontstyle");
}

PlainFrame::Colours FileNoticeLook::PlainColours()
{
    return DialogParts::Colours(*this);
}

Image* FileNoticeLook::NewPlainFrame()
{
    const PlainFrame::Colours colours = PlainColours();
    const int side = kTileSide * kTiles;
    auto* sheet = new ImageResource(side, side, kTiles, kTiles);
    PlainFrame::Box(*sheet, 0, 0, side, side, colours.edge, colours.fill);
    return SheetImage(sheet);
}

Image* FileNoticeLook::NewPlainButton()
{
    const PlainFrame::Colours colours = PlainColours();
    std::unique_ptr<Font> font(NewTextFont());
    // No word, no button: the notice is then built in another font.
    return font != nullptr ? DialogParts::PlainButton(*font, kOk, colours.edge, colours.fill,
                                                      DialogParts::LookRoom(*this))
                           : nullptr;
}
