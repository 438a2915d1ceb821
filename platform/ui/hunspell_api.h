// The Hunspell (spelling) functions the program calls,
// opened at their first use (platform/sys/lazy_library.h).
// A call of one not listed here fails to link: add it to the list.
#pragma once

#include <hunspell/hunspell.h>

#include "platform/sys/lazy_library.h"

#define ORVAT_SPELL_FUNCTIONS(X) \
    X(Hunspell_create) X(Hunspell_destroy) X(Hunspell_free_list) \
    X(Hunspell_get_dic_encoding) X(Hunspell_spell) X(Hunspell_suggest)

namespace lib {
ORVAT_LAZY_LIBRARY(SpellApi, Spell, ORVAT_SPELL_FUNCTIONS)
}  // namespace lib
