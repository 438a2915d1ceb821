/*
 * Defines the Hunspell binding declared in the header, opened at first use.
 */
#include "platform/ui/hunspell_api.h"

#include "orvat_sonames.h"

namespace lib {
ORVAT_LAZY_LIBRARY_DEFINE(SpellApi, Spell, ORVAT_SPELL_FUNCTIONS, ORVAT_SONAME_HUNSPELL)
}  // namespace lib
