/*
 * Checks how a Variant turns into integers, CP949 text and objects, and how a Guid is parsed,
 * printed and ordered. Conversions that have no sensible result must throw a DispatchError, while
 * TextOf answers with an empty optional instead. Most checks run through tables whose failures
 * name the case by SCOPED_TRACE. References made by RefTo and RefToBool point at variables of the
 * test, so those variables are declared before the variants that refer to them.
 */
#include "platform/automation/Variant.h"

#include <gtest/gtest.h>

#include "platform/automation/DispatchError.h"
#include "platform/automation/Guid.h"
#include "platform/text/Cp949.h"

namespace automation {
namespace {

// Gives the tests a concrete object to put in a Variant; its Invoke result is not looked at.
class Dummy : public Dispatch {
public:
    Variant Invoke(DispId, InvokeKind, std::vector<Variant>&) override { return {}; }
};

TEST(Variant, CoercesToIntegers) {
    Variant inner(std::int32_t{7});
    const struct {
        const char* name;
        Variant v;
        std::int32_t expected;
    } ok[] = {
        {"I4", Variant(std::int32_t{-5}), -5},
        {"true", Variant(true), -1},
        {"false", Variant(false), 0},
        {"empty", Variant(), 0},
        {"decimal string", Variant(std::u16string(u"123")), 123},
        {"negative string", Variant(std::u16string(u"-42")), -42},
        {"reference", Variant::RefTo(&inner), 7},
    };
    // True must come out as -1, all bits set, not as 1. An empty variant counts as 0, and a
    // reference gives the value it points at, here 7.
    for (const auto& c : ok) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.v.ToI4(), c.expected);
    }
    // A number followed by other characters fails as a whole: 12x is not read as 12. An empty
    // string fails too, unlike an empty variant, which gives 0.
    const Variant bad[] = {Variant(std::u16string(u"12x")), Variant(std::u16string(u"")),
                           Variant(std::vector<Variant>{}), Variant(Ref<Dispatch>())};
    for (const auto& v : bad) {
        SCOPED_TRACE(v.Describe());
        try {
            (void)v.ToI4();
            // ADD_FAILURE lets the loop go on to the remaining values, where FAIL would leave the
            // test at the first.
            ADD_FAILURE() << "no failure";
        } catch (const DispatchError& e) {
            EXPECT_EQ(e.scode(), status::kTypeMismatch);
        }
    }
}

TEST(Variant, CoercesToTextAndObjects) {
    EXPECT_EQ(Variant(std::int32_t{12}).ToCp949(), "12");
    EXPECT_EQ(Variant().ToCp949(), "");
    EXPECT_EQ(Variant::Text(KO("대화방")).ToCp949(), KO("대화방"));
    // The text goes in as CP949 and is held as UTF-16, so this shows the real conversion, which
    // the round trip above could hide.
    EXPECT_EQ(Variant::Text(KO("대화방")).bstr(), u"대화방");

    Ref<Dispatch> d = MakeRef<Dummy>();
    EXPECT_EQ(Variant(d).ToDispatch(), d);
    // An empty variant gives a null object without an error, while a number, on the next line,
    // throws.
    EXPECT_FALSE(Variant().ToDispatch());
    EXPECT_THROW((void)Variant(std::int32_t{1}).ToDispatch(), DispatchError);
    EXPECT_THROW((void)Variant(d).ToCp949(), DispatchError);
}

TEST(Variant, TextRuleTakesStringsAndReferencesToStrings) {
    Variant str = Variant::Text("abc");
    Variant num(std::int32_t{3});
    // Points at a variant that is itself a reference. TextOf follows one step only, so this gives
    // no text even though a string lies at the end of the chain.
    Variant refToRef = Variant::RefTo(&str);
    const struct {
        const char* name;
        Variant v;
        std::optional<std::string> expected;
    } cases[] = {
        {"string", Variant::Text("_kim_"), "_kim_"},
        {"reference to string", Variant::RefTo(&str), "abc"},
        {"reference to number", Variant::RefTo(&num), std::nullopt},
        {"reference to reference", Variant::RefTo(&refToRef), std::nullopt},
        {"number", Variant(std::int32_t{5}), std::nullopt},
        {"empty", Variant(), std::nullopt},
        {"array", Variant(std::vector<Variant>{Variant::Text("x")}), std::nullopt},
        {"null reference", Variant::RefTo(nullptr), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextOf(c.v), c.expected);
    }
}

TEST(Variant, ReferencesWriteThrough) {
    bool flag = true;
    // The reference works on the caller's bool directly: reading it gives true, and writing
    // through boolRef changes flag itself.
    Variant r = Variant::RefToBool(&flag);
    EXPECT_TRUE(r.ToBool());
    *r.boolRef() = false;
    EXPECT_FALSE(flag);
}

TEST(Guid, ParsesAndFormats) {
    auto g = Guid::Parse("{039397c0-46df-11d0-99cb-00c04fd64497}");
    ASSERT_TRUE(g);
    EXPECT_EQ(g->data1, 0x039397C0u);
    EXPECT_EQ(g->data4[7], 0x97);
    EXPECT_EQ(g->ToString(), "{039397C0-46DF-11D0-99CB-00C04FD64497}");
    // The braces may be left out as a pair. The last bad case below has only the closing one and
    // is refused.
    EXPECT_EQ(Guid::Parse("039397C0-46DF-11D0-99CB-00C04FD64497"), g);
    // Near misses, among them one digit too few, one too many, a wrong separator and a letter that
    // is not hex. Each differs from the valid text in one place.
    const char* bad[] = {"",
                         "{}",
                         "{039397C0-46DF-11D0-99CB-00C04FD6449}",
                         "{039397C0-46DF-11D0-99CB-00C04FD644977}",
                         "{039397C0_46DF-11D0-99CB-00C04FD64497}",
                         "{G39397C0-46DF-11D0-99CB-00C04FD64497}",
                         "039397C0-46DF-11D0-99CB-00C04FD64497}"};
    for (const char* s : bad) {
        SCOPED_TRACE(s);
        EXPECT_FALSE(Guid::Parse(s));
    }
    EXPECT_LT(*Guid::Parse("{00000001-0000-0000-0000-000000000000}"),
              *Guid::Parse("{00000002-0000-0000-0000-000000000000}"));
}

}  // namespace
}  // namespace automation
