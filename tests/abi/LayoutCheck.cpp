// Compile-time check of the public header against the interface as documented (ReferenceInterface.h,
// compiled here under the namespace Reference): every struct has the documented size, every member
// sits at its documented offset with its documented type and no member is missing or added, and
// every operation and callback has the documented signature. A difference fails the build with a
// message naming the struct and member (or the class and operation).
//
// The order of the virtual slots cannot be read at compile time; the ABI conformance program
// checks it against the built library.
#include <cstddef>
#include <initializer_list>
#include <type_traits>

#include "QuintaraApi.h"

// The name must be defined before the include takes effect. That puts the documented declarations
// in Reference, beside the same-named Quintara ones from QuintaraApi.h, so each pair can be named
// in one static_assert.
#define QUINTARA_REFERENCE_NAMESPACE Reference
#include "abi/ReferenceInterface.h"

namespace {

// ABI_FOR_EACH(F, S, a, b, ...) expands to F(S, a) F(S, b) ... (rescanned up to 256 times).
#define ABI_PARENS ()
// Each level nests four calls of the level below, so ABI_EXPAND scans its argument 4 × 4 × 4 × 4 =
// 256 times. Each scan lets one deferred step expand, which bounds the list length. The longest
// list here, for CMarketMarketDataField, has 66 names.
#define ABI_EXPAND(...) ABI_EXPAND4(ABI_EXPAND4(ABI_EXPAND4(ABI_EXPAND4(__VA_ARGS__))))
#define ABI_EXPAND4(...) ABI_EXPAND3(ABI_EXPAND3(ABI_EXPAND3(ABI_EXPAND3(__VA_ARGS__))))
#define ABI_EXPAND3(...) ABI_EXPAND2(ABI_EXPAND2(ABI_EXPAND2(ABI_EXPAND2(__VA_ARGS__))))
#define ABI_EXPAND2(...) ABI_EXPAND1(ABI_EXPAND1(ABI_EXPAND1(ABI_EXPAND1(__VA_ARGS__))))
// The innermost level only yields its arguments. Being passed as a macro argument is what makes
// the preprocessor scan them once more.
#define ABI_EXPAND1(...) __VA_ARGS__
// __VA_OPT__ (C++20) makes an empty list expand to nothing, so ABI_FOR_EACH(F, S) emits no F call
// instead of a step with no m.
#define ABI_FOR_EACH(F, S, ...) __VA_OPT__(ABI_EXPAND(ABI_FOR_EACH_STEP(F, S, __VA_ARGS__)))
// For ABI_FOR_EACH(F, S, a, b), one scan gives F(S, a) ABI_FOR_EACH_AGAIN () (F, S, b). The next
// scan turns that into F(S, a) ABI_FOR_EACH_STEP(F, S, b), and a further scan gives F(S, a) F(S,
// b).
#define ABI_FOR_EACH_STEP(F, S, m, ...) F(S, m) __VA_OPT__(ABI_FOR_EACH_AGAIN ABI_PARENS(F, S, __VA_ARGS__))
// Only the macro name comes out here. Its parentheses follow only on the next scan, so the step is
// not blocked as a use of itself inside its own expansion.
#define ABI_FOR_EACH_AGAIN() ABI_FOR_EACH_STEP

// Where a member lies: offset, size and alignment.
struct Span {
    // Byte distance from the struct's start, as offsetof gives it.
    size_t offset;
    // The member's whole size, so for an array the full capacity, not one element.
    size_t size;
    // Alignment of the member's declared type. Tiles uses it to tell the padding alignment demands
    // from a gap a missing member would leave.
    size_t align;
};

// Rounds n up to the next multiple of align, for example AlignUp(13, 8) = 20 / 8 * 8 = 16, while a
// multiple stays as it is: AlignUp(16, 8) = 16. Every align passed here comes from alignof, which
// is never zero.
constexpr size_t AlignUp(size_t n, size_t align) {
    return (n + align - 1) / align * align;
}

// True when the members, in the order given, follow each other with only alignment padding
// between them and fill the struct to its end: then no member of the struct was left out.
constexpr bool Tiles(std::initializer_list<Span> members, size_t size, size_t align) {
    // Example: for members int a, char b[10] and double c, a ends at 4; b must sit at AlignUp(4,
    // 1) = 4 and ends at 14; c must sit at AlignUp(14, 8) = 16 and ends at 24; AlignUp(24, 8) = 24
    // must then equal sizeof.
    size_t end = 0;
    for (const Span& m : members) {
        // An offset past the aligned end means bytes between the two members belong to something
        // not listed. An offset before it means the list is out of declaration order or two
        // entries overlap.
        if (m.offset != AlignUp(end, m.align)) return false;
        end = m.offset + m.size;
    }
    // Rounding up to the struct's own alignment allows for tail padding. Any other shortfall
    // against sizeof means members after the last listed one.
    return AlignUp(end, align) == size;
}

// Matches only plain char[N]; signed char, unsigned char and const char arrays, and pointers, give
// false. ABI_SAME_LAYOUT_OPEN_TAIL relies on it because an open tail's exact type, including its
// length, cannot be compared with the documented one.
template <class T>
struct IsCharArray : std::false_type {};
// N is deduced, so any capacity matches here. The open-tail check tests the minimum separately
// through sizeof.
template <size_t N>
struct IsCharArray<char[N]> : std::true_type {};

// The public type that a documented type stands for (structs and classes of Reference map to
// those of Quintara, through pointers, const and function types).
template <class T>
struct Public {
    using type = T;
};
// Maps the pointee and puts the pointer back, so Reference::X* becomes Quintara::X*. For a static
// operation such as GetVersion, &Reference::C::f is a plain function pointer and reaches the
// function-type case through this one.
template <class T>
struct Public<T*> {
    using type = typename Public<T>::type*;
};
// Keeps const around the mapped type. For const char*, the pointer case passes const char here,
// and since char has no specialization the result is const char again.
template <class T>
struct Public<const T> {
    using type = const typename Public<T>::type;
};
// Maps the return type and each parameter on its own, so a signature that mixes documented structs
// with plain types such as int or bool maps only the structs.
template <class R, class... A>
struct Public<R(A...)> {
    using type = typename Public<R>::type(typename Public<A>::type...);
};
// The class is mapped as well, so every class whose operations are compared needs its own Public
// specialization. ABI_SAME_SIGNATURES supplies it before the comparisons.
template <class R, class C, class... A>
struct Public<R (C::*)(A...)> {
    using type = typename Public<R>::type (Public<C>::type::*)(typename Public<A>::type...);
};

// An explicit specialization must be declared before Public is first instantiated with that type.
// That is why the struct sections come before the operations section, and why a class named in
// another class's signatures must have its line first.
#define ABI_PUBLIC(S)             \
    template <>                   \
    struct Public<Reference::S> { \
        using type = Quintara::S; \
    };

// The trailing comma lets the outputs of ABI_FOR_EACH follow each other directly inside the braces
// of Tiles' list; a braced list accepts the final extra comma. sizeof(T::m) names a non-static
// member without an object, which is allowed in an unevaluated operand.
#define ABI_SPAN(T, m) Span{offsetof(T, m), sizeof(T::m), alignof(decltype(T::m))},

// Types are compared exactly, so char[20] against char[21], or int against long of the same size,
// fails even where the offsets agree.
#define ABI_SAME_MEMBER(S, m)                                                               \
    static_assert(offsetof(Reference::S, m) == offsetof(Quintara::S, m),                    \
                  #S "::" #m " is not at its documented offset");                           \
    static_assert(std::is_same<decltype(Reference::S::m), decltype(Quintara::S::m)>::value, \
                  #S "::" #m " does not have its documented type");

// Run on both structs with one list. The first assertion shows the list leaves out nothing of the
// documented struct; the second, with equal offsets already checked, shows the public struct has
// nothing more and nothing reordered.
#define ABI_COVERED(S, ...)                                                                                      \
    static_assert(                                                                                               \
        Tiles({ABI_FOR_EACH(ABI_SPAN, Reference::S, __VA_ARGS__)}, sizeof(Reference::S), alignof(Reference::S)), \
        #S ": the list of members to check here is incomplete");                                                 \
    static_assert(                                                                                               \
        Tiles({ABI_FOR_EACH(ABI_SPAN, Quintara::S, __VA_ARGS__)}, sizeof(Quintara::S), alignof(Quintara::S)),    \
        #S " has members that are not documented, or not in their documented order");

// Members listed in declaration order; both structs the same size.
#define ABI_SAME_LAYOUT(S, ...)                                                                          \
    ABI_FOR_EACH(ABI_SAME_MEMBER, S, __VA_ARGS__)                                                        \
    ABI_COVERED(S, __VA_ARGS__)                                                                          \
    static_assert(sizeof(Reference::S) == sizeof(Quintara::S), #S " does not have its documented size"); \
    ABI_PUBLIC(S)

// A struct that ends in a char array whose capacity is the implementation's choice (at least
// `least`): the members before it as above, the array at the same offset in both structs.
#define ABI_SAME_LAYOUT_OPEN_TAIL(S, tail, least, ...)                                                     \
    ABI_FOR_EACH(ABI_SAME_MEMBER, S, __VA_ARGS__)                                                          \
    ABI_COVERED(S, __VA_ARGS__, tail)                                                                      \
    static_assert(offsetof(Reference::S, tail) == offsetof(Quintara::S, tail),                             \
                  #S "::" #tail " is not at its documented offset");                                       \
    static_assert(IsCharArray<decltype(Quintara::S::tail)>::value && sizeof(Quintara::S::tail) >= (least), \
                  #S "::" #tail " is not a char array of at least " #least " bytes");                      \
    ABI_PUBLIC(S)

// Public turns the documented member pointer into its Quintara form before the comparison. For
// example, a documented parameter Reference::CFutureQryOrderField* must match
// Quintara::CFutureQryOrderField*, together with the same return type, parameter count and class.
#define ABI_SAME_SIGNATURE(C, f)                                                                            \
    static_assert(std::is_same<Public<decltype(&Reference::C::f)>::type, decltype(&Quintara::C::f)>::value, \
                  #C "::" #f " does not have its documented signature");

// The class's own mapping is emitted first so that Public can map the class part of each member
// pointer compared after it.
#define ABI_SAME_SIGNATURES(C, ...) ABI_PUBLIC(C) ABI_FOR_EACH(ABI_SAME_SIGNATURE, C, __VA_ARGS__)

// ---- Stock trading structs -----------------------------------------------------------------
ABI_SAME_LAYOUT(CStockRspInfoField, ErrorID, ErrorMsg)
ABI_SAME_LAYOUT(CStockReqUserLoginField, UserId, UserPwd, Reserved, ExtraInfo, ComputerName, SoftwareName,
                SoftwareVersion, AuthorCode, ErrorMsg)
ABI_SAME_LAYOUT(CStockReqUserLogoutField, Reserved1, Reserved2, ErrorMsg)
ABI_SAME_LAYOUT(CStockReqSafeVerifyField, VerifyField1, VerifyField2, VerifyField3, VerifyField4, VerifyField5,
                VerifyField6, VerifyField7, VerifyField8, VerifyExtra, ErrorMsg)
ABI_SAME_LAYOUT(CStockReqVerifyCodeField, VerifyField1, VerifyField2, VerifyField3, VerifyField4, VerifyField5,
                VerifyField6, VerifyField7, ErrorMsg)
ABI_SAME_LAYOUT(CStockReqSetVerifyQAField, VerifyField1, VerifyField2, VerifyField3, VerifyField4, VerifyField5,
                VerifyField6, VerifyField7, VerifyField8, ErrorMsg)
ABI_SAME_LAYOUT(CStockReqGetQuestionField, Reserved, ErrorMsg)
ABI_SAME_LAYOUT(CStockReqOrderInsertField, UserId, AccountNo, LocalNo, ExchangeNo, Item06, Item07, Item16, Item08,
                Item09, Item11, Item14, Item15, Item17, Item18, Item19, ErrorMsg)
ABI_SAME_LAYOUT(CStockReqOrderModifyField, SystemNo, UserId, LocalNo, AccountNo, Item04, ExchangeNo, Item06, Item07,
                Item08, Item09, Item11, Item12, Item14, Item16, Item17, Item18, ErrorMsg)
ABI_SAME_LAYOUT(CStockReqOrderCancelField, UserId, LocalNo, AccountNo, SystemNo, Item06, ExchangeNo, Item08, Item09,
                Item10, Item11, Item14, ErrorMsg)
ABI_SAME_LAYOUT(CStockReqPasswordUpdateField, PwsField1, PwsField2, PwsField3, ErrorMsg)
ABI_SAME_LAYOUT(CStockQryTickField, Reserved, ErrorMsg)
ABI_SAME_LAYOUT(CStockQryOrderField, Item00, Reserved1, Reserved2, Reserved3, Reserved4, ErrorMsg)
ABI_SAME_LAYOUT(CStockQryTradeField, Item04, ErrorMsg)
ABI_SAME_LAYOUT(CStockQryCapitalField, Reserved, ErrorMsg)
ABI_SAME_LAYOUT(CStockQryVersionField, UserId, UserPwd, ErrorMsg)
ABI_SAME_LAYOUT(CStockQryPositionField, ErrorMsg)
ABI_SAME_LAYOUT(CStockQryCurrencyField, Reserved, ErrorMsg)
ABI_SAME_LAYOUT(CStockQryExchangeField, Reserved, ErrorMsg)
ABI_SAME_LAYOUT(CStockQryInstrumentField, HeadField2, ExchangeNo, HeadField1, ErrorMsg)
ABI_SAME_LAYOUT(CStockUserLoginInfoField, AccountNo, LoginField01, LoginField02, LoginField03, LoginField04,
                LoginField05, LoginField06, LoginField07, LoginField08, LoginField09, LoginField10, LoginField11,
                LoginField12, LoginField13, LoginField14, LoginField15, LoginField16, LoginField17, LoginField18,
                LoginField19, LoginField20, LoginField21, LoginField22, LoginField23, LoginField24, LoginField25,
                LoginField26, LoginField27, LoginField28, LoginField29, LoginField30, LoginField31, LoginField32,
                LoginField33, LoginField34, VerifyStep, LoginField36, SetAnswerStep, LoginField38, LoginField39,
                LoginField40, LoginField41, LoginField42, LoginField43, LoginField44, LoginField45)
ABI_SAME_LAYOUT(CStockQuestionField, QuestionField1, QuestionField2, QuestionField3, QuestionField4)
ABI_SAME_LAYOUT(CStockOrderField, UserId, Item01, SystemNo, LocalNo, Item04, Item08, Item09, Item10, Item11, Item12,
                Item16, Item18, Item19, Item20, Item21, Item24, Item25, Item26, Item27, Item28, Item29, Item30)
ABI_SAME_LAYOUT(CStockCancelField, UserId, AccountNo, SystemNo, LocalNo, Item03, Item04, Item05, Item06, Item07, Item08,
                Item09, Item10, Item11, Item13, Item15, Item16, Item17)
ABI_SAME_LAYOUT(CStockPasswordField, PwsField1, PwsField2, PwsField3)
ABI_SAME_LAYOUT(CStockOrderStatusField, LocalNo, Item00, Item01, Item02, Item03, Item04, Item05, Item06, Item07, Item08,
                Item09, Item10, Item11, Item12, Item13, Item14, Item15, Item16, Item17, Item18, Item19, Item20)
ABI_SAME_LAYOUT(CStockTradeField, Item00, Item01, Item02, Item03, Item04, Item05, Item06, Item07, Item08, Item09,
                Item10, Item11, Item12, Item13, Item14, Item15, Item16, Item17, Item18, Item19, Item20, Item21, Item22,
                Item23, Extra)
ABI_SAME_LAYOUT(CStockCapitalField, Item14, Item00, Item01, Item02, Item03, Item04, Item05, Item06, Item07, Item08,
                Item09, Item10, Item11, Item12, Item13, Item15, Item16, Item17, Item18, Item19, Item20, Item21, Item22,
                Item23, Item24, Item25, Item26, Item27, Item28, Item29, Item30, Item31, Item32, Item33, Item34, Item35,
                Item36, Item37, Item38, Item39, Item40, Item41, Item42, Item43, Item44, Item45)
ABI_SAME_LAYOUT(CStockPositionField, Item00, Item01, Item02, Item03, Item04, Item05, Item06, Item07, Item08, Item09,
                Item10, Item11, Item12, Item13, Item14, Item15, Item16, Item17, Item18, Item20, Item21, Item22)
ABI_SAME_LAYOUT(CStockOrderListField, Item00, Item01, SystemNo, LocalNo, Item04, Item08, Item09, Item10, Item11, Item12,
                Item13, Item14, Item16, Item18, Item19, Item20, Item21, Item23, Item24, Item25, Item26, Item27, Item28,
                Item29, Item30, Item31)
ABI_SAME_LAYOUT(CStockAccountField, Item00, Item05, Item06, Item07, Item09, Item08, Item10, Item12, Item11, Item02,
                Item04, Item03, Item13, Item18, Item19, Item17, Item20, Item21, Item22, Item23, Item25, Item01, Item26,
                Item27, Item28, Item29, Item30, Item31, Item32, Item33, Item34, Item35, Item36, Item37, Item38, Item39,
                Item40, Extra)
ABI_SAME_LAYOUT(CStockTickField, TickField00, TickField01, TickField02, TickField03, TickField04, TickField05)
ABI_SAME_LAYOUT(CStockVersionField, VersionField00, VersionField01, VersionField02, VersionField03, VersionField04)
ABI_SAME_LAYOUT(CStockCurrencyField, CurrencyField00, CurrencyField01, CurrencyField02, CurrencyField03,
                CurrencyField04)
ABI_SAME_LAYOUT(CStockExchangeField, ExchangeField00, ExchangeField01, ExchangeField02, ExchangeField03)
ABI_SAME_LAYOUT(CStockInstrumentField, ExchangeNo, InstrumentField01, InstrumentField02, InstrumentField03,
                InstrumentField04, InstrumentField05, InstrumentField06, InstrumentField07, InstrumentField08,
                InstrumentField09, InstrumentField10, InstrumentField11, InstrumentField12, InstrumentField13,
                InstrumentField14, InstrumentField15, InstrumentField16, InstrumentField17, InstrumentField18,
                InstrumentField19, InstrumentField20, InstrumentField21, InstrumentField22, InstrumentField23,
                InstrumentField24, InstrumentField25, InstrumentField26, InstrumentField27, InstrumentField28,
                InstrumentField29, InstrumentField30, InstrumentField31, InstrumentField32, InstrumentField33,
                InstrumentField34, InstrumentField35, InstrumentField36, InstrumentField37, InstrumentField38,
                InstrumentField39, InstrumentField40, InstrumentField41, InstrumentField42, InstrumentField43,
                InstrumentField44, InstrumentField45, InstrumentField46, InstrumentField47, InstrumentField48)

// ---- Futures trading structs ---------------------------------------------------------------
ABI_SAME_LAYOUT(CFutureRspInfoField, ErrorID, ErrorMsg)
ABI_SAME_LAYOUT(CFutureReqUserLoginField, UserId, UserPwd, Reserved, ExtraInfo, ComputerName, SoftwareName,
                SoftwareVersion, AuthorCode, ErrorMsg)
ABI_SAME_LAYOUT(CFutureReqUserLogoutField, Reserved1, Reserved2, ErrorMsg)
ABI_SAME_LAYOUT(CFutureReqSafeVerifyField, VerifyField1, VerifyField2, VerifyField3, VerifyField4, VerifyField5,
                VerifyField6, VerifyField7, VerifyField8, VerifyExtra, ErrorMsg)
ABI_SAME_LAYOUT(CFutureReqVerifyCodeField, VerifyField1, VerifyField2, VerifyField3, VerifyField4, VerifyField5,
                VerifyField6, VerifyField7, ErrorMsg)
ABI_SAME_LAYOUT(CFutureReqSetVerifyQAField, VerifyField1, VerifyField2, VerifyField3, VerifyField4, VerifyField5,
                VerifyField6, VerifyField7, VerifyField8, ErrorMsg)
ABI_SAME_LAYOUT(CFutureReqGetQuestionField, Reserved, ErrorMsg)
ABI_SAME_LAYOUT_OPEN_TAIL(CFutureReqOrderInsertField, OrgOrderLocationID, 6, UserId, AccountNo, LocalNo, Item05, Item06,
                          Item07, Item16, Item08, Item09, Item11, Item14, Item15, Item17, Item18, Item19, Item23,
                          ErrorMsg, IsProgram)
ABI_SAME_LAYOUT_OPEN_TAIL(CFutureReqOrderModifyField, OrgOrderLocationID, 6, SystemNo, UserId, LocalNo, AccountNo,
                          Item04, Item05, Item06, Item07, Item08, Item09, Item11, Item12, Item14, Item16, Item17,
                          Item18, Item20, ErrorMsg)
ABI_SAME_LAYOUT_OPEN_TAIL(CFutureReqOrderCancelField, OrgOrderLocationID, 6, UserId, LocalNo, AccountNo, SystemNo,
                          Item06, Item07, Item08, Item09, Item10, Item11, Item14, Item18, ErrorMsg)
ABI_SAME_LAYOUT(CFutureReqPasswordUpdateField, PwsField1, PwsField2, PwsField3, ErrorMsg)
ABI_SAME_LAYOUT(CFutureQryOrderField, Item00, Reserved1, Reserved2, Reserved3, Reserved4, ErrorMsg)
ABI_SAME_LAYOUT(CFutureQryTradeField, Item04, ErrorMsg, Item02, HeadField3)
ABI_SAME_LAYOUT(CFutureQryCapitalField, Reserved, ErrorMsg)
ABI_SAME_LAYOUT(CFutureQryPositionField, ErrorMsg)
ABI_SAME_LAYOUT(CFutureQryTotalPositionField, AccountNo, ErrorMsg)
ABI_SAME_LAYOUT(CFutureQryExchangeField, Reserved, ErrorMsg)
ABI_SAME_LAYOUT(CFutureQryCurrencyField, Reserved, ErrorMsg)
ABI_SAME_LAYOUT(CFutureQryVersionField, UserId, UserPwd, ErrorMsg)
ABI_SAME_LAYOUT(CFutureQryCommodityField, HeadField1, HeadField6, ErrorMsg)
ABI_SAME_LAYOUT(CFutureQryExchangeTimeField, Reserved, ErrorMsg)
ABI_SAME_LAYOUT(CFutureQryCommodityTimeField, ReqCommSumWinField00, ReqCommSumWinField01, ErrorMsg)
ABI_SAME_LAYOUT(CFutureQryStrategyField, ExchangeNo, ErrorMsg)
ABI_SAME_LAYOUT(CFutureQryInstrumentField, HeadField2, ExchangeNo, InstrumentField04, InstrumentField06,
                InstrumentField02, ErrorMsg)
ABI_SAME_LAYOUT(CFutureQryStrategyDetailField, StrategyDetailField07, ErrorMsg)
ABI_SAME_LAYOUT(CFutureUserLoginInfoField, AccountNo, LoginField01, LoginField02, LoginField03, LoginField04,
                LoginField05, LoginField06, LoginField07, LoginField08, LoginField09, LoginField10, LoginField11,
                LoginField12, LoginField13, LoginField14, LoginField15, LoginField16, LoginField17, LoginField18,
                LoginField19, LoginField20, LoginField21, LoginField22, LoginField23, LoginField24, LoginField25,
                LoginField26, LoginField27, LoginField28, LoginField29, LoginField30, LoginField31, LoginField32,
                LoginField33, LoginField34, VerifyStep, LoginField36, SetAnswerStep, LoginField38, LoginField39,
                LoginField40, LoginField41, LoginField42, LoginField43, LoginField44, LoginField45)
ABI_SAME_LAYOUT(CFutureQuestionField, QuestionField1, QuestionField2, QuestionField3, QuestionField4)
ABI_SAME_LAYOUT(CFutureOrderField, UserId, Item01, SystemNo, LocalNo, Item04, Item08, Item09, Item10, Item11, Item12,
                Item16, Item18, Item19, Item20, Item21, Item24, Item25, Item26, Item27, Item28, Item29, Item30, Item32,
                Item33)
ABI_SAME_LAYOUT(CFutureCancelField, UserId, AccountNo, SystemNo, LocalNo, Item03, Item04, Item05, Item06, Item07,
                Item08, Item09, Item10, Item11, Item13, Item15, Item16, Item17, Item19, HeadField8)
ABI_SAME_LAYOUT(CFuturePasswordField, PwsField1, PwsField2, PwsField3)
ABI_SAME_LAYOUT(CFutureOrderStatusField, LocalNo, Item00, Item01, Item02, Item03, Item04, Item05, Item06, Item07,
                Item08, Item09, Item10, Item11, Item12, Item13, Item14, Item15, Item16, Item17, Item18, Item19, Item20)
ABI_SAME_LAYOUT(CFutureTradeField, Item00, Item01, Item02, Item03, Item04, Item05, Item06, Item07, Item08, Item09,
                Item10, Item11, Item12, Item13, Item14, Item15, Item16, Item17, Item18, Item19, Item20, Extra)
ABI_SAME_LAYOUT(CFutureCapitalField, Item14, Item00, Item01, Item02, Item03, Item04, Item05, Item06, Item07, Item08,
                Item09, Item10, Item11, Item12, Item13, Item15, Item16, Item17, Item18, Item19, Item20, Item21, Item22,
                Item23, Item24, Item25, Item26, Item27, Item28, Item29, Item30, Item31, Item32, Item33, Item34, Item35,
                Item36, Item37, Item38, Item39, Item40, Item41, Item42, Item43, Item44, Item45)
ABI_SAME_LAYOUT(CFutureOrderListField, Item00, Item01, SystemNo, LocalNo, Item04, Item08, Item09, Item10, Item11,
                Item12, Item13, Item14, Item16, Item18, Item19, Item20, Item21, Item23, Item24, Item25, Item26, Item27,
                Item28, Item29, Item30, Item31)
ABI_SAME_LAYOUT(CFutureAccountField, Item00, Item05, Item06, Item07, Item09, Item08, Item10, Item12, Item11, Item02,
                Item04, Item03, Item13, Item18, Item19, Item17, Item20, Item21, Item22, Item23, Item25, Item01, Item33,
                Item34, Item35, Item36, Extra)
ABI_SAME_LAYOUT(CFuturePositionField, Item06, Item07, Item00, Item02, Item04, Item05, Item08, Item09, Item10, Item03,
                Item11, Item01, Item12, Item13, Extra1, Extra2, Extra3, Item14)
ABI_SAME_LAYOUT(CFutureExchangeField, ExchangeField00, ExchangeField01, ExchangeField02, ExchangeField03)
ABI_SAME_LAYOUT(CFutureCurrencyField, CurrencyField00, CurrencyField01, CurrencyField02, CurrencyField03,
                CurrencyField04)
ABI_SAME_LAYOUT(CFutureVersionField, VersionField00, VersionField01, VersionField02, VersionField03, VersionField04)
ABI_SAME_LAYOUT(CFutureExchangeTimeField, ExchangeTimeField00, ExchangeTimeField01, ExchangeTimeField02,
                ExchangeTimeField03, ExchangeTimeField04)
ABI_SAME_LAYOUT(CFutureCommodityTimeField, CommodityTimeField00, CommodityTimeField01, CommodityTimeField02,
                CommodityTimeField03, CommodityTimeField04, CommodityTimeField05, CommodityTimeField06,
                CommodityTimeField07, CommodityTimeField08)
ABI_SAME_LAYOUT(CFutureCommodityField, CommodityField00, CommodityField01, CommodityField02, CommodityField03,
                CommodityField04, CommodityField05, CommodityField06, CommodityField07, CommodityField08,
                CommodityField09, CommodityField10, CommodityField11, CommodityField12, CommodityField13,
                CommodityField14)
ABI_SAME_LAYOUT(CFutureInstrumentField, InstrumentField00, ExchangeNo, InstrumentField02, InstrumentField03,
                InstrumentField04, InstrumentField05, InstrumentField06, InstrumentField07, InstrumentField08,
                InstrumentField09, InstrumentField10, InstrumentField11, InstrumentField12, InstrumentField13,
                InstrumentField14, InstrumentField15, InstrumentField16, InstrumentField17, InstrumentField18,
                InstrumentField19, InstrumentField20, InstrumentField21, InstrumentField22, InstrumentField23,
                InstrumentField24, InstrumentField25, InstrumentField26, InstrumentField27, InstrumentField28,
                InstrumentField29, InstrumentField30, InstrumentField31, InstrumentField32, InstrumentField33,
                InstrumentField34, InstrumentField35, InstrumentField36, InstrumentField37, InstrumentField38)
ABI_SAME_LAYOUT(CFutureStrategyDetailField, StrategyDetailField00, StrategyDetailField01, StrategyDetailField02,
                StrategyDetailField03, StrategyDetailField04, StrategyDetailField05, StrategyDetailField06,
                StrategyDetailField07, StrategyDetailField08, StrategyDetailField09, StrategyDetailField10,
                StrategyDetailField11, StrategyDetailField12, StrategyDetailField13, StrategyDetailField14,
                StrategyDetailField15, StrategyDetailField16, StrategyDetailField17, StrategyDetailField18,
                StrategyDetailField19, StrategyDetailField20, StrategyDetailField21, StrategyDetailField22,
                StrategyDetailField23, StrategyDetailField24, StrategyDetailField25, StrategyDetailField26,
                StrategyDetailField27)

// ---- Market data structs -------------------------------------------------------------------
ABI_SAME_LAYOUT(CMarketRspInfoField, ErrorID, ErrorMsg)
ABI_SAME_LAYOUT_OPEN_TAIL(CMarketReqUserLoginField, BrokerIDForMarketPrice, 1, UserId, UserPwd, Reserved1, Reserved2,
                          Reserved3, Reserved4, Reserved5, Reserved6, ErrorMsg)
ABI_SAME_LAYOUT(CMarketReqMarketDataField, MarketType, SubscribeAction, ContractCount, Contracts, ErrorMsg)
ABI_SAME_LAYOUT(CMarketReqBrokerDataField, BrokerKey, ErrorMsg)
ABI_SAME_LAYOUT(CMarketMarketDataField, Item00, Item01, Item02, Item03, Item04, Item05, Item06, Item07, Item08, Item09,
                Item10, Item11, Item12, Item13, Item14, Item15, Item16, Item17, Item18, Item19, Item20, Item21, Item22,
                Item23, Item24, Item25, Item26, Item27, Item28, Item29, Item30, Item31, Item32, Item33, Item34, Item35,
                Item36, Item37, Item38, DepthA1, DepthA2, DepthA3, DepthA4, DepthA5, DepthB1, DepthB2, DepthB3, DepthB4,
                DepthB5, DepthC1, DepthC2, DepthC3, DepthC4, DepthC5, DepthD1, DepthD2, DepthD3, DepthD4, DepthD5,
                Item59, Item60, Item61, Item62, RecordType, Item64, Item65)
ABI_SAME_LAYOUT(CMarketBrokerDataField, BrokerData)
ABI_SAME_LAYOUT(CMarketTradeDateField, Key, Value)

// ---- operations and callbacks ---------------------------------------------------------------
ABI_SAME_SIGNATURES(IStockEvent, OnConnect, OnDisconnect, OnHeartBeat, OnRspNeedVerify, OnRspUserLogin, OnRspUserLogout,
                    OnRspVerifyCode, OnRspSafeVerify, OnRspSetVerifyQA, OnRspUserLoginInfo, OnRspGetQuestion,
                    OnRspOrderInsert, OnRspOrderModify, OnRspOrderCancel, OnRspPasswordUpdate, OnPushFilled,
                    OnPushOrderStatus, OnPushCapital, OnPushPosition, OnRspQryTick, OnRspQryOrder, OnRspQryTrade,
                    OnRspQryCapital, OnRspQryVersion, OnRspQryPosition, OnRspQryCurrency, OnRspQryExchange,
                    OnRspQryInstrument)
ABI_SAME_SIGNATURES(CStockApi, CreateStockApi, GetVersion, Init, Release, SetHeartBeatTimeout, RegisterSpi,
                    RegisterNameServer, ReqUserLogin, ReqUserLogout, ReqSafeVerify, ReqVerifyCode, ReqSetVerifyQA,
                    ReqGetQuestion, ReqOrderInsert, ReqOrderModify, ReqOrderCancel, ReqPasswordUpdate, ReqQryTick,
                    ReqQryOrder, ReqQryTrade, ReqQryCapital, ReqQryVersion, ReqQryPosition, ReqQryCurrency,
                    ReqQryExchange, ReqQryInstrument)

ABI_SAME_SIGNATURES(IFutureEvent, OnConnect, OnDisconnect, OnHeartBeat, OnRspNeedVerify, OnRspUserLogin,
                    OnRspUserLogout, OnRspVerifyCode, OnRspSafeVerify, OnRspSetVerifyQA, OnRspUserLoginInfo,
                    OnRspGetQuestion, OnRspOrderInsert, OnRspOrderModify, OnRspOrderCancel, OnRspPasswordUpdate,
                    OnPushFilled, OnPushOrderStatus, OnPushCapital, OnPushPosition, OnRspQryOrder, OnRspQryTrade,
                    OnRspQryCapital, OnRspQryVersion, OnRspQryPosition, OnRspQryCurrency, OnRspQryExchange,
                    OnRspQryStrategy, OnRspQryCommodity, OnRspQryInstrument, OnRspQryExchangeTime,
                    OnRspQryCommodityTime, OnRspQryTotalPosition, OnRspQryStrategyDetail)
ABI_SAME_SIGNATURES(CFutureApi, CreateFutureApi, GetVersion, Init, Release, SetHeartBeatTimeout, RegisterSpi,
                    RegisterNameServer, ReqUserLogin, ReqUserLogout, ReqSafeVerify, ReqVerifyCode, ReqSetVerifyQA,
                    ReqGetQuestion, ReqOrderInsert, ReqOrderModify, ReqOrderCancel, ReqPasswordUpdate, ReqQryOrder,
                    ReqQryTrade, ReqQryCapital, ReqQryVersion, ReqQryCurrency, ReqQryExchange, ReqQryPosition,
                    ReqQryStrategy, ReqQryCommodity, ReqQryInstrument, ReqQryExchangeTime, ReqQryCommodityTime,
                    ReqQryTotalPosition, ReqQryStrategyDetail)

ABI_SAME_SIGNATURES(IMarketEvent, OnConnect, OnDisconnect, OnHeartBeat, OnRspRawMarketData, OnRspUserLogin,
                    OnPushTradeDate, OnRspBrokerData, OnRspMarketData, OnKickOut)
ABI_SAME_SIGNATURES(CMarketApi, CreateMarketApi, GetVersion, Init, Release, SetHeartBeatTimeout, RegisterSpi,
                    RegisterNameServer, ReqUserLogin, ReqBrokerData, ReqMarketData)

}  // namespace
