/*
 * Builds the default settings record once, at compile time, from the settings table's rows, and
 * hands out copies of it.
 */
#include "settings/settings_store.h"

#include "settings/settings_table.h"

namespace {

constexpr SaverSettings Defaults = DefaultSettingsRecord();

}  // namespace

SaverSettings DefaultSettings()
{
    return Defaults;
}
