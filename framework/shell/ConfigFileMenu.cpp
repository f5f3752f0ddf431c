/*
 * Reads the main menu's description in the constructor: background picture and sounds, the welcome
 * text's layout and font, the update notice texts, five fixed buttons, up to kMaxStartButtons
 * start buttons and up to kMaxAnimations animations. Every picture goes through AddPicture, which
 * records its section, key and column count in _pictures along with the address of the member that
 * holds it. ReleaseImages and LoadImages walk that list to drop and rebuild the images while the
 * records stay, and _imagesLoaded stops LoadImages from building a second set. SetPromo is the
 * only method that writes back to the file.
 */
#include "framework/shell/ConfigFileMenu.h"

#include "framework/media/Font.h"
#include "framework/media/Image.h"
#include "framework/shell/DescriptionValues.h"
#include "framework/shell/MenuAnimInfo.h"
#include "framework/shell/MenuButtonInfo.h"

#include <algorithm>
#include <cstdio>

namespace {

using V = DescriptionValues;

// Columns of a button sheet: each button picture is read as kButtonLooks looks side by side in one
// row.
constexpr int kButtonLooks = 4;
// The update and start buttons show unless told otherwise; the four fixed buttons default to
// priority 0 and alpha 0 (invisible), so a description must give their alpha.
constexpr int kShownPri = 1;
constexpr int kShownAlpha = 255;

// Fills a printf pattern with one number, for example "startbutton%d" and 3 give "startbutton3";
// snprintf cuts a result past 63 bytes.
std::string Numbered(const char* pattern, int i)
{
    char name[64];
    std::snprintf(name, sizeof name, pattern, i);
    return name;
}

// The cast to unsigned keeps bytes of 0x80 and above, such as the bytes of UTF-8 letters, from
// reading as negative and being taken for controls.
bool IsControl(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f;
}

} // namespace

ConfigFileMenu::ConfigFileMenu(const std::string& file, ConfigFile* parent, bool yieldWhileLoading)
    : ConfigFile(file, parent, yieldWhileLoading, false, false)
{
    SetClassLabel("ConfigFileMenu");
    SetName("ConfigFileMenu");

    // The background is a single-column picture, recorded in _pictures like the buttons so it can
    // be released and rebuilt.
    AddPicture(&_bgImage, "background", "img", 1);
    _fadeTime = V::Millis(*this, "background", "fadetime", 0);
    _music = V::Text(*this, "background", "music", "0");
    _volumeSound = V::Text(*this, "background", "volumesound", "0");
    _dropShadowDefault = ValueAsPoint("background", "dropshadowdefault", Point(7, 7));

    _welcomePos = ValueAsPoint("welcome", "pos", Point(0, 0));
    _welcomeWidth = V::Int(*this, "welcome", "width", 0);
    _welcomeJustify = V::Int(*this, "welcome", "justify", 0);
    _welcomeColor = ValueAsColor("welcome", "col", Color(0, 0, 0, 255));
    _welcomeShadowColor = ValueAsColor("welcome", "shadowcol", Color(0, 0, 0, 255));
    _welcomeShadow = ValueAsPoint("welcome", "shadow", Point(0, 0));
    _welcomeFont = NewFont("welcome", "font", "fontsize", "fontstyle");
    _welcomePri = V::Int(*this, "welcome", "pri", 0);

    // Only the update button gets the shown defaults; the four fixed buttons below get priority 0
    // and alpha 0.
    _updateButton = ReadButton("update", kShownPri, kShownAlpha);
    _updateAvailable = V::Text(*this, "update", "updateavailable", "Update Available!");
    _newerVersion =
        V::Text(*this, "update", "newerversion", "A newer version of the game is available.");
    _downloadNow = V::Text(*this, "update", "downloadnow", "Would you like to download it now?");
    _news = V::Text(*this, "update", "news", "Special News!");
    _clickYes = V::Text(*this, "update", "clickyes", "Click Yes to check it out now!");

    _playerButton = ReadButton("playerbutton", 0, 0);
    _optionsButton = ReadButton("optionsbutton", 0, 0);
    _rulesButton = ReadButton("rulesbutton", 0, 0);
    _quitButton = ReadButton("quitbutton", 0, 0);

    // Start buttons and animations are read after the fixed buttons, so their entries follow the
    // fixed ones in _pictures.
    ReadStartButtons();
    ReadAnimations();
    _promoLink = V::Text(*this, "promolink", "url", "0");
    // AddPicture has already built every image while reading, so the set counts as loaded from the
    // start.
    _imagesLoaded = true;
}

ConfigFileMenu::~ConfigFileMenu()
{
    // Images go first: the slots in _pictures point into the button and animation records, so
    // deleting the records before this would leave ReleaseImages writing through freed memory.
    ReleaseImages();
    for (MenuAnimInfo* anim : _animations) {
        delete anim;
    }
    _animations.clear();
    for (MenuButtonInfo* button : _startButtons) {
        delete button;
    }
    _startButtons.clear();
    // Pointers to the members, so that each can be set to null after its record is deleted.
    for (MenuButtonInfo** button :
         {&_updateButton, &_playerButton, &_optionsButton, &_rulesButton, &_quitButton}) {
        delete *button;
        *button = nullptr;
    }
    // The font is not in _pictures, so ReleaseImages leaves it alone and only the destructor frees
    // it.
    delete _welcomeFont;
    _welcomeFont = nullptr;
}

void ConfigFileMenu::AddPicture(Image** slot, const std::string& section, const std::string& key,
                                int cols)
{
    // named holds whether NamesFile accepts the key's text, read with "0" as its default;
    // HasUsableStartButton relies on it later.
    _pictures.push_back(
        Picture{slot, section, key, cols, NamesFile(V::Text(*this, section, key, "0"))});
    *slot = NewImage(section, key, false, cols, 1);
}

void ConfigFileMenu::ReleaseImages()
{
    // Deleting a null slot does nothing, so a second ReleaseImages in a row is harmless and only
    // resets the flag.
    for (const Picture& picture : _pictures) {
        delete *picture.slot;
        *picture.slot = nullptr;
    }
    _imagesLoaded = false;
}

void ConfigFileMenu::LoadImages()
{
    // Without this check a second call would overwrite the existing image pointers and lose the
    // first set.
    if (_imagesLoaded) {
        return;
    }
    for (const Picture& picture : _pictures) {
        *picture.slot = NewImage(picture.section, picture.key, false, picture.cols, 1);
    }
    _imagesLoaded = true;
}

bool ConfigFileMenu::HasUsableStartButton() const
{
    // A button counts as usable when its image has a canvas. Otherwise its slot is looked up in
    // _pictures, and the button still counts when the slot is not listed or its key named no file.
    // Only a button whose named picture failed to load is left out.
    return std::any_of(_startButtons.begin(), _startButtons.end(), [this](MenuButtonInfo* b) {
        if (b->_image != nullptr && b->_image->GetCanvas() != nullptr) {
            return true;
        }
        const auto picture = std::find_if(_pictures.begin(), _pictures.end(),
                                          [b](const Picture& p) { return p.slot == &b->_image; });
        return picture == _pictures.end() || !picture->named;
    });
}

void ConfigFileMenu::SetPromo(std::string link)
{
    // Removes every byte that IsControl matches, so no newline or other control byte reaches the
    // file.
    link.erase(std::remove_if(link.begin(), link.end(), IsControl), link.end());
    // Written first and then flushed, so the value is on disk as soon as SetPromo returns.
    Write("promolink", "url", link);
    _promoLink = link;
    Flush();
}

MenuButtonInfo* ConfigFileMenu::ReadButton(const std::string& section, int defaultPri,
                                           int defaultAlpha)
{
    // Allocated here; the destructor deletes each record that ReadButton returns.
    auto* button = new MenuButtonInfo;
    AddPicture(&button->_image, section, "img", kButtonLooks);
    button->_pos = ValueAsPoint(section, "pos", Point(0, 0));
    button->_shadow = ValueAsPoint(section, "shadow", Point(0, 0));
    button->_pri = V::Int(*this, section, "pri", defaultPri);
    button->_alpha = V::Int(*this, section, "alpha", defaultAlpha);
    return button;
}

void ConfigFileMenu::ReadStartButtons()
{
    // The count stays at most kMaxStartButtons; sections are numbered from 1, startbutton1 up to
    // startbuttonN.
    _numStartButtons = V::Count(*this, "background", "numstartbuttons", 0, kMaxStartButtons);
    for (int i = 1; i <= _numStartButtons; ++i) {
        // A section that is left out makes _startButtons shorter than _numStartButtons.
        const std::string section = Numbered("startbutton%d", i);
        // An empty img leaves the button out; an absent one ("0") keeps it, without a picture.
        if (V::Text(*this, section, "img", "0").empty()) {
            continue;
        }
        auto* button = new MenuButtonInfo;
        button->_pos = ValueAsPoint(section, "pos", Point(0, 0));
        button->_shadow = ValueAsPoint(section, "shadow", Point(0, 0));
        button->_pri = V::Int(*this, section, "pri", kShownPri);
        button->_alpha = V::Int(*this, section, "alpha", kShownAlpha);
        AddPicture(&button->_image, section, "img", kButtonLooks);
        _startButtons.push_back(button);
    }
}

void ConfigFileMenu::ReadAnimations()
{
    const std::string section = "animations";
    // The animation keys live in the single "animations" section, numbered from 1 as anim1img,
    // anim1frames and so on.
    _numAnimations = V::Count(*this, section, "num", 0, kMaxAnimations);
    for (int i = 1; i <= _numAnimations; ++i) {
        const std::string img = Numbered("anim%dimg", i);
        // An animation without a picture would be a sprite that shows nothing: it is left out.
        if (!NamesFile(V::Text(*this, section, img, ""))) {
            continue;
        }
        auto* anim = new MenuAnimInfo;
        // Read first because the frame count is also the sheet's column count passed to AddPicture
        // below.
        anim->_frames = V::Int(*this, section, Numbered("anim%dframes", i), 0);
        anim->_pos = ValueAsPoint(section, Numbered("anim%dpos", i), Point(0, 0));
        anim->_shadow = ValueAsPoint(section, Numbered("anim%dshadow", i), Point(0, 0));
        anim->_pri = V::Int(*this, section, Numbered("anim%dpri", i), 0);
        anim->_loops = V::Int(*this, section, Numbered("anim%dloops", i), 0);
        anim->_speed = V::Int(*this, section, Numbered("anim%dspeed", i), 0);
        // Both delays go through Millis, the same reader used for the background fade time.
        anim->_beginDelay = V::Millis(*this, section, Numbered("anim%dbegindelay", i), 0);
        anim->_loopDelay = V::Millis(*this, section, Numbered("anim%dloopdelay", i), 0);
        // Defaults to 0, so an animation is drawn without transparency unless its key says
        // otherwise.
        anim->_transparency = V::Bool(*this, section, Numbered("anim%dtransparency", i), 0);
        anim->_alpha = V::Int(*this, section, Numbered("anim%dalpha", i), 0);
        // A sheet of 0 frames (or 1) is shown whole, as one frame.
        AddPicture(&anim->_image, section, img, anim->_frames);
        _animations.push_back(anim);
    }
}
