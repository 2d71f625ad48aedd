#pragma once
// The no-video notice: built as a scene object of its own, its button removes the whole of it.
#include "platform/Script.h"
#include "platform/Ui.h"

class NoVideoAlertDialogManager : public kh::Script {
public:
    kh::Ref<kh::Text> description;

    void okButtonClicked();
};
