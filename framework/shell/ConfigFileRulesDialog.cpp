#include "framework/shell/ConfigFileRulesDialog.h"

#include "framework/core/Framework.h"
#include "framework/dialogs/DialogFontSize.h"
#include "framework/dialogs/DialogParts.h"
#include "framework/media/Font.h"
#include "framework/media/Image.h"
#include "framework/shell/DescriptionValues.h"

#include <algorithm>
#include <string>

ConfigFileRulesDialog::ConfigFileRulesDialog(const std::string& file, ConfigFile* parent,
                                             bool yieldWhileLoading)
    : ConfigFile(file, parent, yieldWhileLoading, false, false)
{
    SetClassLabel("ConfigFileRulesDialog");
    SetName("ConfigFileRulesDialog");
    using V = DescriptionValues;
    const Color black(0, 0, 0, 255);

    // A negative count would read no page section at all and leave the dialog's first page
    // without an entry.
    _pages = std::max(0, V::Int(*this, "background", "pages", 0));
    _rulesImage = NewImage("background", "rulesimgs", false, 1, 1);
    _rulesImagePos = ValueAsPoint("background", "rulesimgspos", Point(0, 0));
    RefuseSheetPastItsFrame();

    _doneButton.Load(this, "donebutton");
    _nextButton.Load(this, "nextbutton");
    _prevButton.Load(this, "prevbutton");

    _titleFont = DialogFontSize::Open(*this, "title", "font", "fontsize", "fontstyle");
    // A colour the theme got wrong is shown as the theme's own, which reads on its pages.
    _titleColor = ValueAsColor("title", "col", black, DialogParts::kThemeText);
    _titlePos = ValueAsPoint("title", "pos", Point(0, 0));
    _titleWidth = V::Int(*this, "title", "width", 0);
    _titleJustify = V::Int(*this, "title", "justify", 0);
    _titleShadowColor = ValueAsColor("title", "textshadowcol", black, DialogParts::kThemeShadow);
    _titleShadowDepth = V::Int(*this, "title", "textshadowdepth", 1);

    _textFont = DialogFontSize::Open(*this, "text", "font", "fontsize", "fontstyle");
    _textColor = ValueAsColor("text", "col", black, DialogParts::kThemeText);
    _textPos = ValueAsPoint("text", "pos", Point(0, 0));
    _textDim = ValueAsDimension("text", "dim", Dimension(0, 0));
    _textJustify = V::Int(*this, "text", "justify", 0);
    _textShadowColor = ValueAsColor("text", "textshadowcol", black, DialogParts::kThemeShadow);
    _textShadowDepth = V::Int(*this, "text", "textshadowdepth", 1);

    for (int page = 0; page <= _pages; ++page) {
        const std::string section = "page" + std::to_string(page);
        _titles.push_back(V::Text(*this, section, "title", "0"));
        _rules.push_back(V::Text(*this, section, "rule", "0"));
    }
}

void ConfigFileRulesDialog::RefuseSheetPastItsFrame()
{
    if (_rulesImage == nullptr) {
        return;
    }
    // The book is laid out at its least size ("minsize" of its "dialog" section); a side it
    // leaves open is bounded by the screen.
    const Point laidOut = ValueAsPoint("dialog", "minsize", Point(0, 0));
    const int frameW = laidOut.GetX() > 0 ? laidOut.GetX() : Framework::kScreenWidth;
    const int frameH = laidOut.GetY() > 0 ? laidOut.GetY() : Framework::kScreenHeight;
    const int pageW = _rulesImage->GetW() / std::max(_pages, 1);
    const int pageH = _rulesImage->GetH();
    if (_rulesImagePos.GetX() + pageW <= frameW && _rulesImagePos.GetY() + pageH <= frameH) {
        return;
    }
    // A larger page would stretch the book past its frame, and past the screen with its buttons;
    // cut, it would show a corner of a picture drawn for another size. The book goes without it.
    const std::string file = FileValue("background", "rulesimgs");
    DebugVar(-1, "Rules picture refused (a page of %d x %d at %d,%d passes the book's %d x %d): %s",
             pageW, pageH, _rulesImagePos.GetX(), _rulesImagePos.GetY(), frameW, frameH,
             file.c_str());
    NoteUnusable(file, file + " is larger than the rules book's picture frame; the book is shown "
                              "without its pictures.");
    delete _rulesImage;
    _rulesImage = nullptr;
}

ConfigFileRulesDialog::~ConfigFileRulesDialog()
{
    delete _rulesImage;
    delete _titleFont;
    delete _textFont;
}
