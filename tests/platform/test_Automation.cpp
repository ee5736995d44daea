// The number conversions of the automation variant: what each kind of value gives and
// which values are refused, for plain values and for natives that stand for them.
#include "Automation.h"
#include "TabelErrors.h"

#include <gtest/gtest.h>

namespace
{
// A native value of a backend that stands for a plain one.
class PlainNative : public TOleNative
{
  public:
    // The plain value is taken by copy and moved in, so each native owns its own copy of the
    // case's value.
    explicit PlainNative(TOleVariant plain) : m_plain(std::move(plain)) {}
    // The first test expects a native built on this class to convert exactly as the value returned
    // here does.
    TOleVariant Plain() const override { return m_plain; }

  private:
    TOleVariant m_plain;
};

struct NumberCase {
    const char* what;
    TOleVariant value;
    int asInt;
    double asDouble;
};

// Returns the message of the EAutomationError that the conversion throws, or the marker "<not
// refused>" when it throws nothing, so a missing refusal fails the comparison with a readable
// value; other exceptions pass through.
QString Refusal(const std::function<void()>& convert)
{
    try {
        convert();
    } catch (const EAutomationError& e) {
        return e.Message;
    }
    return QStringLiteral("<not refused>");
}
} // namespace

TEST(OleVariantNumbers, EveryKindThatHoldsANumberConverts)
{
    // The rows pin these rules: true gives -1, empty gives 0, 2.5 rounds to 3 and -2.4 to -2, and
    // "  12.75 " loses its blanks and gives 12.75, rounding to 13.
    const NumberCase cases[] = {
        {"empty", TOleVariant(), 0, 0.0},
        {"true", TOleVariant(true), -1, -1.0},
        {"false", TOleVariant(false), 0, 0.0},
        {"int", TOleVariant(42), 42, 42.0},
        {"largest int", TOleVariant(2147483647), 2147483647, 2147483647.0},
        {"negative int", TOleVariant(-7), -7, -7.0},
        {"double rounds half away from zero", TOleVariant(2.5), 3, 2.5},
        {"negative double", TOleVariant(-2.4), -2, -2.4},
        {"text with blanks", TOleVariant(QStringLiteral("  12.75 ")), 13, 12.75},
        {"text of a negative number", TOleVariant(QStringLiteral("-3")), -3, -3.0},
    };
    for (const NumberCase& k : cases) {
        EXPECT_EQ(k.value.ToInt(), k.asInt) << k.what;
        EXPECT_DOUBLE_EQ(k.value.ToDouble(), k.asDouble) << k.what;
        // Each row is run again through a native that stands for the same value and must give the
        // same numbers.
        const TOleVariant native = TOleVariant::FromNative(std::make_shared<PlainNative>(k.value));
        EXPECT_EQ(native.ToInt(), k.asInt) << "native " << k.what;
        EXPECT_DOUBLE_EQ(native.ToDouble(), k.asDouble) << "native " << k.what;
    }
}

TEST(OleVariantNumbers, ValuesThatHoldNoNumberAreRefusedNamingTheTarget)
{
    // Non-numeric text, an empty string, a date, an array, and a native standing for text must
    // each be refused.
    const TOleVariant values[] = {
        TOleVariant(QStringLiteral("дванадцять")),
        TOleVariant(QString()),
        TOleVariant(QDate(2024, 3, 8)),
        TOleVariant(TOleArgs{TOleVariant(1)}),
        TOleVariant::FromNative(std::make_shared<PlainNative>(TOleVariant(QStringLiteral("x")))),
    };
    for (const TOleVariant& v : values) {
        // Each conversion has its own message, naming the kind of number asked for; GetKind is
        // printed to show which value failed.
        EXPECT_EQ(Refusal([&] { v.ToInt(); }), QStringLiteral("Значення не можна перетворити на ціле число"))
            << v.GetKind();
        EXPECT_EQ(Refusal([&] { v.ToDouble(); }),
                  QStringLiteral("Значення не можна перетворити на дробове число"))
            << v.GetKind();
    }
}
