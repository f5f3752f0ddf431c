#include "framework/shell/ConfigFileDeleteNameDialog.h"

ConfigFileDeleteNameDialog::ConfigFileDeleteNameDialog(const std::string& file, ConfigFile* parent,
                                                       bool yieldWhileLoading)
    : ConfigFile(file, parent, yieldWhileLoading, false, false)
{
    SetName("ConfigFileDeleteNameDialog");
    SetClassLabel("ConfigFileDeleteNameDialog");
    _bodyText.Load(this, "bodytext");
    _deleteText.Load(this, "deletetext");
    // It holds the player's name, which may be as wide as the name entry lets it be.
    _deleteText.SetFitsBox(true);
    _yesButton.Load(this, "yesbutton");
    _noButton.Load(this, "nobutton");
}

ConfigFileDeleteNameDialog::~ConfigFileDeleteNameDialog() = default;
