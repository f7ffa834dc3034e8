#include "settings/settings_store.h"

#include "settings/settings_table.h"

namespace {

constexpr SaverSettingsRecord Defaults = DefaultSettingsRecord();

}  // namespace

SaverSettingsRecord DefaultSettings()
{
    return Defaults;
}
