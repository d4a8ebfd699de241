/*
 * Turns the choice of face into a set of options: each factory starts from the defaults in the
 * struct and changes the fields in which its face differs, and the owner is then mapped to the
 * request key and preview number that go with it.
 */
#include "components/file_write/chat/components/kg_com/kg_com_settings.h"

KgComSettings KgComSettings::project()
{
    return {};
}

KgComSettings KgComSettings::expert(bool outline)
{
    KgComSettings settings;
    settings.owner = outline ? Owner::OutlineExpert : Owner::Expert;
    settings.header = Header::Expert;
    settings.loadsUsageAtStart = false;
    settings.tracksUsage = false;
    settings.loadsProjectInfo = false;
    settings.checkBoxes = false;
    settings.failureMessageInTip = false;
    settings.createdActive = true;
    settings.cancelToast = false;
    settings.followsFilterSwitch = false;
    settings.drawsImportantChat = false;
    return settings;
}

KgComSettings KgComSettings::select()
{
    KgComSettings settings;
    // The owner stays Project, so the picker's ownerKey() is "project_id" and its previewKind() is
    // 1.
    settings.header = Header::None;
    settings.loadsThread = false;
    settings.loadsUsageAtStart = false;
    settings.loadsProjectInfo = false;
    settings.localTicks = true;
    settings.fileActions = false;
    settings.failureMessageInTip = false;
    settings.uploadChecks = false;
    settings.followsFilterSwitch = false;
    return settings;
}

const char* KgComSettings::ownerKey() const
{
    // There is no default case, so a compiler that checks enum switches can point here when an
    // owner is added.
    switch (owner) {
    case Owner::Expert:
        return "expert_id";
    case Owner::OutlineExpert:
        return "outline_expert_id";
    case Owner::Project:
        break;
    }
    return "project_id";
}

int KgComSettings::previewKind() const
{
    switch (owner) {
    case Owner::Expert:
        return 2;
    case Owner::OutlineExpert:
        return 3;
    case Owner::Project:
        break;
    }
    return 1;
}
