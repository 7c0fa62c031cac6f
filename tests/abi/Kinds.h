#pragma once

#include "abi/Report.h"

// One check of an API kind against its documented binary interface, from the factory to Release.
void CheckStock(Report& report);
void CheckFuture(Report& report);
void CheckMarket(Report& report);
