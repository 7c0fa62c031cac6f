#pragma once

#include <pybind11/pybind11.h>

#include "QuintaraApi.h"

namespace QuintaraPython {

// Defines the structs, the event interfaces and the API classes in `m`, and releases every API
// object still alive when the interpreter exits.
void DefineModule(pybind11::module_& m);

// The library object of a quintara.CMarketApi (null once released), for the benchmark's in-process
// feed; TypeError for anything else.
Quintara::CMarketApi* MarketApiOf(pybind11::handle api);

}  // namespace QuintaraPython
