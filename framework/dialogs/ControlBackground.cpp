#include "framework/dialogs/ControlBackground.h"

#include "framework/core/Color.h"
#include "framework/core/ConfigFile.h"
#include "framework/dialogs/CastMemberDialog.h"
#include "framework/dialogs/DialogParts.h"
#include "framework/media/Canvas.h"
#include "framework/media/Image.h"
#include "framework/media/ImageResource.h"

#include <memory>
#include <string>

namespace {

// Whether a sheet that was read cuts into tiles of at least a pixel; a sheet not read is told
// by its loader.
bool SheetCutsIntoTiles(Image* tiles, int cols, int rows)
{
    ImageResource* sheet = tiles != nullptr ? tiles->GetImageResource() : nullptr;
    if (sheet == nullptr || sheet->GetSurface() == nullptr) {
        return true;
    }
    return cols > 0 && rows > 0 && sheet->GetW() / cols > 0 && sheet->GetH() / rows > 0;
}

} // namespace

ControlBackground::ControlBackground() : Control(kBackground) {}

ControlBackground::~ControlBackground()
{
    delete _image;
    delete _tileImage;
}

bool ControlBackground::Load(ConfigFile* file, const std::string& section)
{
    Control::Load(file, section);
    if (file == nullptr) {
        return false;
    }
    _image = NewImage(file, _image, section, "img", false, 1, 1);
    _dimAlpha = ConfigFile::AsInt(file->Value(section, "dimalpha", _dimAlpha, true));
    _shadow = file->ValueAsPoint(section, "shadow", _shadow);
    _fadeTime = ConfigFile::AsInt(file->Value(section, "fadetime", _fadeTime, true));
    _tileCols = ConfigFile::AsInt(file->Value(section, "tilecols", _tileCols, true));
    _tileRows = ConfigFile::AsInt(file->Value(section, "tilerows", _tileRows, true));
    _headerHeight = ConfigFile::AsInt(file->Value(section, "headerheight", _headerHeight, true));
    _footerHeight = ConfigFile::AsInt(file->Value(section, "footerheight", 0, true));
    // A sheet that was read but cuts into no tile gives an image with nothing to draw: it is told
    // before it is dropped.
    Image* tiles = file->NewImage(section, "tileimage", false, _tileCols, _tileRows);
    if (!SheetCutsIntoTiles(tiles, _tileCols, _tileRows)) {
        NoteTilesUnfit(file, section, *tiles->GetImageResource());
    }
    _tileImage = Adopt(file, _tileImage, tiles, section, "tileimage");
    if (_tileImage != nullptr) {
        _tileNaming = file->KeyName(section, "tileimage");
        _tilePicture = static_cast<std::string>(file->Value(section, "tileimage", "", true));
        Canvas* sheet = _tileImage->GetCanvas();
        // A sheet of see-through pixels only would leave the dialog unframed. Read without its
        // alpha, it is judged by the alpha its file gives it; the frame is drawn unkeyed.
        const std::unique_ptr<Image> own =
            DialogParts::OwnAlpha(*file, section, "tileimage", _tileImage, _tileCols, _tileRows);
        if (sheet->GetSurface() != nullptr &&
            !DialogParts::ShowsAPixel(_tileImage, 0, 0, sheet->GetW(), sheet->GetH(), false,
                                      own.get())) {
            DropTiles(*file, "has no visible pixel");
        }
    }
    return _image != nullptr || _tileImage != nullptr;
}

void ControlBackground::NoteTilesUnfit(ConfigFile* file, const std::string& section,
                                       ImageResource& sheet)
{
    const std::string picture = file->FileValue(section, "tileimage");
    const bool colsFit = _tileCols > 0 && sheet.GetW() / _tileCols > 0;
    // The count that does not cut the sheet is the one to mend.
    const std::string naming = file->KeyName(section, colsFit ? "tilerows" : "tilecols");
    const std::string other =
        colsFit ? "tilecols=" + std::to_string(_tileCols) : "tilerows=" + std::to_string(_tileRows);
    const std::string size = std::to_string(sheet.GetW()) + " x " + std::to_string(sheet.GetH());
    file->DebugVar(-1, "Frame tiles refused (%d x %d tiles of a %s sheet): %s", _tileCols,
                   _tileRows, size.c_str(), naming.c_str());
    // Every dialog reads the same theme: the player is told once, keyed by the key apart from
    // other notes of the same file, which would hide it.
    ConfigFile::NoteUnusable(naming,
                             naming + "=" + std::to_string(colsFit ? _tileRows : _tileCols) +
                                 " (with " + other + ") does not cut " + picture + " (" + size +
                                 ") into tiles; dialogs are drawn with a plain frame.");
}

void ControlBackground::DropTiles(Debug& by, const std::string& why)
{
    if (_tileImage == nullptr) {
        return;
    }
    DialogParts::NamePart(by, _tileNaming, _tilePicture, why, "the plain frame");
    delete _tileImage;
    _tileImage = nullptr;
}

void ControlBackground::AddTo(CastMemberDialog* dialog)
{
    if (dialog == nullptr) {
        return;
    }
    dialog->SetDropShadow(_shadow.GetX(), _shadow.GetY(), Color(0, 0, 0, 255), kShadowValue);
    dialog->SetFadeInTime(_fadeTime);
    dialog->SetFadeOutTime(_fadeTime);
}

int ControlBackground::GetH()
{
    return _tileImage != nullptr ? FrameHeight(_tileImage) : FrameHeight(_image);
}

int ControlBackground::GetW()
{
    return _image != nullptr ? FrameWidth(_image) : FrameWidth(_tileImage);
}
