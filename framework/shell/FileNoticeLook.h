#pragma once

#include "framework/core/ConfigFile.h"
#include "framework/core/Export.h"
#include "framework/dialogs/PlainFrame.h"

#include <string>

class Font;
class Image;

// One way of showing the file notice, laid over the notice's own description (its parent): the
// description as it is, or with another font for the notice's text, or with a plain frame and an
// OK button drawn here in place of the description's pictures. The plain look needs no picture
// file: the plain frame of every dialog in the theme's text and shadow colours ("dialog"
// "fontcolor" and "shadowcol"), and the word OK in the notice's font. Pictures and fonts it does
// not make itself are asked of the description, so a description that keeps what it loaded
// shares it. Held only while the dialog is built: the dialog keeps no reference to it.
class FRAMEWORK_API FileNoticeLook final : public ConfigFile
{
public:
    // A font file with its size and style.
    struct FontChoice
    {
        std::string file;
        int size = 0;
        int style = 0;
    };

    // description: the notice's own, with section; font: null keeps the description's.
    FileNoticeLook(ConfigFile* description, const std::string& section, const FontChoice* font,
                   bool plain);
    ~FileNoticeLook() override;

    Image* NewImage(std::string section, std::string key, bool perPixel, int cols,
                    int rows) override;
    Font* NewFont(std::string section, std::string fileKey, std::string sizeKey,
                  std::string styleKey) override;

    bool IsPlain() const { return _plain; }

    // The section whose font makes the notice's text, as the dialog reads it.
    static std::string TextFontSection(ConfigFile& description, const std::string& section);

private:
    // The font the notice's text is made with in this look (the section's, else the dialog's).
    Font* NewTextFont();
    // The theme's text colour and the fill it reads on.
    PlainFrame::Colours PlainColours();
    Image* NewPlainFrame();
    Image* NewPlainButton();

    ConfigFile* _description; // not owned; outlives the look
    std::string _section;
    bool _ownFont;
    bool _plain;
};
