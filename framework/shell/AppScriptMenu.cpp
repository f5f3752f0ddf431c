// AppScript: the main menu's resources, sprites and buttons, and the shell's dialogs.
#include "framework/core/ConfigFile.h"
#include "framework/core/Framework.h"
#include "framework/media/Font.h"
#include "framework/media/Sound.h"
#include "framework/shell/AppScript.h"
#include "framework/shell/ConfigFileDeleteNameDialog.h"
#include "framework/shell/ConfigFileEnterNameDialog.h"
#include "framework/shell/ConfigFileHighDetailDialog.h"
#include "framework/shell/ConfigFileMenu.h"
#include "framework/shell/ConfigFileOptionsDialog.h"
#include "framework/shell/ConfigFilePlayAsDialog.h"
#include "framework/shell/ConfigFilePlayers.h"
#include "framework/shell/ConfigFileRulesDialog.h"
#include "framework/shell/ConfigFileSplash.h"
#include "framework/shell/MenuAnimInfo.h"
#include "framework/shell/MenuButtonInfo.h"
#include "framework/shell/OptionsDialog.h"
#include "framework/shell/PlayAsDialog.h"
#include "framework/stage/Cast.h"
#include "framework/stage/CastMemberButton.h"
#include "framework/stage/CastMemberImage.h"
#include "framework/stage/CastMemberText.h"

namespace {

// Every drop shadow in this file uses this black colour and is passed an alpha of 64 out of 255
// alongside it.
const Color kShadowBlack(0, 0, 0, 255);
constexpr int kShadowAlpha = 64;
// Every shell dialog fades in over this long.
constexpr int kShowFadeMs = 200;
// Played at the start of every ButtonClicked call, before the button is looked at.
constexpr const char* kSelectSound = "AU_DIALOG_SELECT";

} // namespace

int AppScript::LoadMenuResources(bool onThread)
{
    // With no menu nothing is loaded, yet the flag is still set so the loaded state is reached;
    // the result is 1 on both paths.
    if (NoMenu()) {
        _menuResourcesLoaded = true;
        return 1;
    }
    ConfigFile* theme = Framework::GetApp()->GetThemeConfig();
    // KeepFileNotice returns at once when a notice description is already kept.
    KeepFileNotice(onThread);
    _menuConfig = new ConfigFileMenu("cfg/menu.cfg", theme, onThread);
    _enterNameConfig = new ConfigFileEnterNameDialog("cfg/dentername.cfg", theme, onThread);
    _deleteNameConfig = new ConfigFileDeleteNameDialog("cfg/ddelname.cfg", theme, onThread);
    _rulesConfig = new ConfigFileRulesDialog(kRulesDescription, theme, onThread);
    _optionsConfig = new ConfigFileOptionsDialog("cfg/doptions.cfg", theme, onThread);
    _playAsConfig = new ConfigFilePlayAsDialog("cfg/dplayas.cfg", theme, onThread);
    // Greeting and ButtonClicked both rely on this prefix: a welcome text of "Hello" gives "Hello
    // ", so the player Ann is greeted as "Hello Ann" and the first six characters are stripped off
    // again to recover "Ann".
    _welcomePrefix = _playAsConfig->_welcomeText + " ";
    _highDetailConfig = new ConfigFileHighDetailDialog("cfg/dhighdetail.cfg", theme, onThread);
    // Set only after every description above is assigned, because ShowRules reads this flag to
    // decide whether it may build a rules description of its own.
    _menuResourcesLoaded = true;
    return 1;
}

// Making this script the listener is what routes the button's clicks to ButtonClicked.
void AppScript::SetupMenuButton(CastMemberButton* button, int shadowX, int shadowY, int alpha)
{
    button->SetDropShadow(shadowX, shadowY, kShadowBlack, kShadowAlpha);
    button->SetButtonListener(this);
    button->SetAlpha(alpha);
    button->UseTransparency(true);
}

namespace {

// A record without a picture still gets its sprite, of size 0; it must not take clicks.
void RefuseInputWithoutImage(CastMemberImage* sprite)
{
    if (sprite->GetImage() == nullptr) {
        sprite->AllowInput(false);
    }
}

} // namespace

void AppScript::CreateMenuObjects()
{
    // The quit button exists only once this method has run, so a second call does nothing;
    // _menuConfig and _players must already be set, since both are dereferenced without checks.
    if (_quitButton != nullptr) {
        return;
    }
    // Each call builds one button on the current cast with the given id, then applies the shared
    // look and refuses input when the button has no image.
    auto makeButton = [this](MenuButtonInfo* info, int id) {
        auto* button = new CastMemberButton(_currentCast, info->_image, id, info->_pos.GetX(),
                                            info->_pos.GetY(), info->_pri);
        SetupMenuButton(button, info->_shadow.GetX(), info->_shadow.GetY(), info->_alpha);
        RefuseInputWithoutImage(button);
        return button;
    };

    // Start buttons take consecutive ids, so three of them get kFirstStartButton, +1 and +2;
    // ButtonClicked treats any id from kFirstStartButton to kLastStartButton as a game variant.
    int id = kFirstStartButton;
    for (MenuButtonInfo* info : _menuConfig->_startButtons) {
        _startButtons.push_back(makeButton(info, id++));
    }
    _rulesButton = makeButton(_menuConfig->_rulesButton, kRulesButton);
    _optionsButton = makeButton(_menuConfig->_optionsButton, kOptionsButton);
    _quitButton = makeButton(_menuConfig->_quitButton, kQuitButton);

    // The update button is built by hand rather than through makeButton, so that it can be named
    // and then hidden.
    MenuButtonInfo* update = _menuConfig->_updateButton;
    _updateButton = new CastMemberButton(_currentCast, update->_image, kUpdateButton,
                                         update->_pos.GetX(), update->_pos.GetY(), update->_pri);
    _updateButton->SetDropShadow(update->_shadow.GetX(), update->_shadow.GetY(), kShadowBlack,
                                 kShadowAlpha);
    _updateButton->SetButtonListener(this);
    _updateButton->UseTransparency(true);
    _updateButton->SetName("update button");
    _updateButton->SetAlpha(update->_alpha);
    RefuseInputWithoutImage(_updateButton);
    // Shown only when an update is on offer.
    _updateButton->Hide();

    _playerButton = makeButton(_menuConfig->_playerButton, kPlayerButton);

    // A current player that the list does not know is forgotten, on disk too.
    try {
        // The lookup is made only for whether it throws; a thrown string means the current player
        // is not listed in the "players" section.
        _players->Value("players", _players->_curPlayer, "0", false);
    } catch (const char*) {
        _players->_curPlayer.clear();
        _players->DeleteKey("info", "curplayer");
        _players->Flush();
    }

    // The label starts empty; ShowGreeting fills it in and sizes it.
    _playerLabel = new CastMemberText(
        _currentCast, "", _menuConfig->_welcomeFont, _menuConfig->_welcomeColor,
        _menuConfig->_welcomeColor, _menuConfig->_welcomeShadowColor, _menuConfig->_welcomeWidth,
        _menuConfig->_welcomePos.GetX(), _menuConfig->_welcomePos.GetY(), _menuConfig->_welcomePri);
    _playerLabel->Justify(_menuConfig->_welcomeJustify);
    _playerLabel->SetDropShadow(_menuConfig->_welcomeShadow.GetX(),
                                _menuConfig->_welcomeShadow.GetY(), kShadowBlack, kShadowAlpha);
    // An empty current player shows the play-as description's no-player text instead.
    ShowGreeting(_players->_curPlayer);

    for (MenuAnimInfo* info : _menuConfig->_animations) {
        auto* sprite = new CastMemberImage(_currentCast, info->_image, info->_pos.GetX(),
                                           info->_pos.GetY(), info->_pri, 0);
        sprite->SetDropShadow(info->_shadow.GetX(), info->_shadow.GetY(), kShadowBlack,
                              kShadowAlpha);
        if (info->_transparency) {
            sprite->UseTransparency(true);
        }
        // A loop count of zero or below is passed on as -1.
        sprite->Loop(info->_speed, info->_loops > 0 ? info->_loops : -1, info->_beginDelay,
                     info->_loopDelay);
        RefuseInputWithoutImage(sprite);
        _menuAnimations.push_back(sprite);
    }
    _menuObjectsCreated = true;
}

void AppScript::ButtonClicked(int id, int button)
{
    Sound::Play(kSelectSound, 0);
    if (id >= kFirstStartButton && id <= kLastStartButton) {
        _gameVariant = id;
        const std::string text = _playerLabel != nullptr ? _playerLabel->GetText() : "";
        // Any one of three texts means no player is chosen: an empty label, the bare prefix, or
        // Greeting(""), which is the no-player text.
        if (text.empty() || text == _welcomePrefix || text == Greeting("")) {
            // No player yet: the play-as dialog starts this variant once one is chosen.
            ButtonClicked(kPlayerButton, button);
            return;
        }
        // Strips the prefix from the label, so "Hello Ann" yields "Ann".
        const std::string name = text.substr(_welcomePrefix.size());
        // The game names the player's files after this: a name that can't be a file name
        // (a path, a control character) never reaches one.
        std::string stem;
        if (!ConfigFilePlayers::PlayerFileStem(name, &stem)) {
            DebugVar(1, "Player name unusable as a file name; choose another player");
            ButtonClicked(kPlayerButton, button);
            return;
        }
        _framework->_playerName = name;
        // A stem of "Ann" gives the player file "Ann.plr".
        _framework->_playerFileName = stem + ".plr";
        ChangeState(kGameChosen);
        return;
    }
    switch (id) {
    case kQuitButton:
        ChangeState(kQuit);
        break;
    case kOptionsButton:
        ShowOptions();
        break;
    case kRulesButton:
        ShowRules();
        break;
    case kPlayerButton:
        // Any earlier play-as dialog is deleted first, so only one exists at a time.
        delete _playAsDialog;
        _playAsDialog = new PlayAsDialog(_players, _playAsConfig, this, _currentCast, kPlayAsDialog,
                                         nullptr, _framework, nullptr);
        _playAsDialog->Init(_playAsConfig, "dialog");
        _playAsDialog->Show(0, 0, -1, -1, false, kShowFadeMs);
        break;
    case kUpdateButton:
        // The stored promo text is passed on; ShowUpdaterDialog treats it as an update offer when
        // it contains "ood*".
        ShowUpdaterDialog(_menuConfig != nullptr ? _menuConfig->_promoLink : "");
        break;
    default:
        break;
    }
}

// A name, or a missing play-as description, gives prefix plus name; only an empty name with a
// loaded description gives the no-player text.
std::string AppScript::Greeting(const std::string& name) const
{
    if (!name.empty() || _playAsConfig == nullptr) {
        return _welcomePrefix + name;
    }
    return _playAsConfig->_noPlayerText;
}

void AppScript::ShowGreeting(const std::string& name)
{
    if (_playerLabel == nullptr || _menuConfig == nullptr) {
        return;
    }
    const std::string text = Greeting(name);
    Font* own = _menuConfig->_welcomeFont;
    const int box = _menuConfig->_welcomeWidth;
    // The hard shadow is drawn beside the text: it keeps to the box too.
    std::unique_ptr<Font> smaller =
        own != nullptr && box > 0
            ? own->SmallerToFit(text, box - _playerLabel->GetShadowDist(), kLeastGreetingSize)
            : nullptr;
    // A smaller font is sought only when the label has its own font and a positive box width; when
    // none is returned, the label's own font is used.
    Font* font = smaller != nullptr ? smaller.get() : own;
    if (_playerLabel->GetFont() != font) {
        _playerLabel->SetFont(font);
    }
    _playerLabel->SetText(text);
    // The label has left the font set smaller for the greeting before.
    _greetingFont = std::move(smaller);
    const Point& pos = _menuConfig->_welcomePos;
    // For justification 2, a label wider than its box is shifted left by half the overflow: with x
    // 100, box 200 and width 240, x becomes 100 + (200 - 240) / 2 = 80.
    const int x = _playerLabel->GetJustification() == 2 && _playerLabel->GetW() > box
                      ? pos.GetX() + (box - _playerLabel->GetW()) / 2
                      : pos.GetX();
    // The label is moved only when its position actually changes.
    if (_playerLabel->GetX() != x) {
        _playerLabel->Move(x, pos.GetY(), false);
    }
}

void AppScript::PlayAsDialogClosed(bool ok, std::string name)
{
    // A cancelled dialog leaves both the greeting and the saved player unchanged.
    if (!ok) {
        return;
    }
    ShowGreeting(name);
    if (_players != nullptr) {
        _players->_curPlayer = name;
        // This is the same info/curplayer key that CreateMenuObjects deletes when the name is not
        // on the list; the Flush writes it to disk at once.
        _players->Write("info", "curplayer", name);
        _players->Flush();
    }
}

// Operations that come with the dialogs they open; until then they log and do nothing.

void AppScript::ShowHighScoresDialog() {}

void AppScript::ShowOptions()
{
    // Any earlier options dialog is deleted before a new one is built from the options and
    // high-detail descriptions and shown with the shared fade.
    delete _optionsDialog;
    _optionsDialog =
        new OptionsDialog(_framework, this, _framework->_gameConfig, _optionsConfig,
                          _highDetailConfig, _currentCast, kOptionsDialog, nullptr, nullptr);
    _optionsDialog->Init(_optionsConfig, "dialog");
    _optionsDialog->Show(0, 0, -1, -1, false, kShowFadeMs);
}

void AppScript::ShowReplayAnyBoard(bool /*any*/) {}
