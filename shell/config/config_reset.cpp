/*
 * Puts the tables, the replaceable sources and the language setting back to their start state as
 * one registered routine. Nothing is rebuilt here; the next look-up of a table reads the language
 * afresh and builds its rows.
 */
#include "shell/config/config_reset.h"

#include "engine/base/state_reset.h"
#include "shell/config/common_template.h"
#include "shell/config/hair_diy_template.h"
#include "shell/config/message_template.h"
#include "shell/config/other_lock_template.h"
#include "shell/config/sound_template.h"
#include "shell/config/votes_template.h"

void resetConfigTables() {
    ConfigDataTemplate<CommonTemplate>::reset();
    ConfigDataTemplate<SoundTemplate>::reset();
    ConfigDataTemplate<HairDiyTemplate>::reset();
    ConfigDataTemplate<OtherLockTemplate>::reset();
    ConfigDataTemplate<VotesTemplate>::reset();
    ConfigDataTemplateXml<MessageTemplate>::reset();
    CommonTemplate::setStoreNameSource(nullptr);
    CommonTemplate::setFullPackageNameSource(nullptr);
    ConfigLanguageSetting::setDeviceLanguageSource(nullptr);
    ConfigLanguageSetting::release();
}

namespace {
// The comma expression discards the call's result and yields true, so that registration runs as
// part of static initialisation.
const bool kRegistered = (engine::addStateReset("config tables", resetConfigTables), true);
}  // namespace
