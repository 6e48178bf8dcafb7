#pragma once
// The card types live with the hole rules.
#include "rules/GameCard.h"
