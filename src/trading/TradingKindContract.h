#pragma once

#include <cstddef>
#include <type_traits>

#include "api/AnswerDelivery.h"
#include "api/FieldMap.h"
#include "foundation/ErrorCatalogue.h"

// What CTradingApi needs of its kind traits (StockKind, FutureKind), checked by the compiler when
// the template is instantiated. Each member is one row below: its name, the shape it must have,
// and what it is for. A kind that lacks a member, or gives it another shape, fails with
// "TKind::<member> is missing or mistyped" and the row's text, before any handler is compiled.
//
// Shapes: a text converts to const char*; an answer is AnswerOf<record, rules> (a record type with
// a field count, and `kRules` of type const DataRules&).
#define QUINTARA_TRADING_KIND_CONTRACT(ROW)                                                                     \
    ROW(Api, std::is_class_v<typename K::Api>, "the kind's concrete class (with its dispatch table kCommands)") \
    ROW(kKindWord, IsText<decltype(K::kKindWord)>, "\"Stock\" or \"Future\", for the log")                      \
    ROW(kKind, IsText<decltype(K::kKind)>, "the kind code sent in the heads")                                   \
    ROW(Catalogue, (std::is_same_v<decltype(K::Catalogue()), const ErrorMap&>),                                 \
        "static const ErrorMap& Catalogue(): the kind's error catalogue")                                       \
    ROW(kLogin, IsText<decltype(K::kLogin)>, "the login's command code")                                        \
    ROW(kQryOrder, IsText<decltype(K::kQryOrder)>, "the order query's command code")                            \
    ROW(kQryCapital, IsText<decltype(K::kQryCapital)>, "the capital query's command code")                      \
    ROW(kQryPosition, IsText<decltype(K::kQryPosition)>, "the position query's command code")                   \
    ROW(kQryExchange, IsText<decltype(K::kQryExchange)>, "the exchange query's command code")                   \
    ROW(LoginRecord, (K::LoginRecord::kFields > 0), "the record of the login answer")                           \
    ROW(kLoginInfo, (std::is_same_v<decltype(K::kLoginInfo), const FieldTable&>),                               \
        "const FieldTable&: how a login record fills the login info struct")                                    \
    ROW(kVerifyStepItem, (K::kVerifyStepItem < K::LoginRecord::kFields),                                        \
        "the login record's item that says verification is required")                                           \
    ROW(kSetAnswerStepItem, (K::kSetAnswerStepItem < K::LoginRecord::kFields),                                  \
        "the login record's item that says the security questions are set")                                     \
    ROW(OrderInsert, IsAnswer<typename K::OrderInsert>::value, "the order insert answer")                       \
    ROW(OrderModify, IsAnswer<typename K::OrderModify>::value, "the order modify answer")                       \
    ROW(SystemNo, IsAnswer<typename K::SystemNo>::value, "the system number answer of an order")                \
    ROW(OrderCancel, IsAnswer<typename K::OrderCancel>::value, "the order cancel answer and notice")            \
    ROW(Filled, IsAnswer<typename K::Filled>::value, "the fill push")                                           \
    ROW(Capital, IsAnswer<typename K::Capital>::value, "the capital push")                                      \
    ROW(Position, IsAnswer<typename K::Position>::value, "the position push")                                   \
    ROW(QryOrder, IsAnswer<typename K::QryOrder>::value, "the order query's answer")                            \
    ROW(QryTrade, IsAnswer<typename K::QryTrade>::value, "the fill query's answer")                             \
    ROW(QryCapital, IsAnswer<typename K::QryCapital>::value, "the capital query's answer")                      \
    ROW(QryPosition, IsAnswer<typename K::QryPosition>::value, "the position query's answer")

namespace TradingKindContract {

template <class T>
inline constexpr bool IsText = std::is_convertible_v<T, const char*>;

template <class T, class = void>
struct IsAnswer : std::false_type {};
template <class T>
struct IsAnswer<T, std::enable_if_t<std::is_same_v<decltype(T::kRules), const DataRules&> && (T::Record::kFields > 0)>>
    : std::true_type {};

// One detector per member: Has_<member><K>::value is true when K has the member in its shape.
#define QUINTARA_KIND_DETECTOR(member, shape, what) \
    template <class K, class = void>                \
    struct Has_##member : std::false_type {};       \
    template <class K>                              \
    struct Has_##member<K, std::enable_if_t<(shape)>> : std::true_type {};
QUINTARA_TRADING_KIND_CONTRACT(QUINTARA_KIND_DETECTOR)
#undef QUINTARA_KIND_DETECTOR

// Instantiating Check<K> runs one assertion per member; `value` is true when all of them hold.
template <class K>
struct Check {
#define QUINTARA_KIND_ASSERT(member, shape, what) \
    static_assert(Has_##member<K>::value, "TKind::" #member " is missing or mistyped: " what);
    QUINTARA_TRADING_KIND_CONTRACT(QUINTARA_KIND_ASSERT)
#undef QUINTARA_KIND_ASSERT
    static constexpr bool value = true;
};

}  // namespace TradingKindContract

#undef QUINTARA_TRADING_KIND_CONTRACT
