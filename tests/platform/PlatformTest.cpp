/*
 * Checks small platform helpers through direct calls: day numbers against QDateTime, time
 * encoding, message boxes and the idle source. The message boxes share state: a TFakeMessageBoxes
 * answers MessageDlg once it has been created, so the calls that expect the null answers come
 * before it.
 */
#include "Fakes.h"

#include <gtest/gtest.h>

TEST(DateTime, ConvertsBothWays)
{
    // Days count from 30 December 1899 with the time as a fraction: noon on 1 January 1900 is two
    // days and a half later, 2.5.
    struct {
        QDateTime In;
        double Days;
    } cases[] = {
        { QDateTime(QDate(1899, 12, 30), QTime(0, 0)), 0.0 },
        { QDateTime(QDate(1900, 1, 1), QTime(12, 0)), 2.5 },
        { QDateTime(QDate(2024, 1, 5), QTime(6, 0)), 45296.25 },
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(DT::FromQDateTime(c.In), c.Days);
        EXPECT_EQ(DT::ToQDateTime(c.Days), c.In);
    }
}

TEST(DateTime, EncodeTimeRejectsImpossibleValues)
{
    TDateTime t = 0;
    EXPECT_TRUE(DT::TryEncodeTime(23, 59, 59, 999, t));
    EXPECT_FALSE(DT::TryEncodeTime(24, 0, 0, 0, t));
    EXPECT_FALSE(DT::TryEncodeTime(10, 60, 0, 0, t));
    int h, m, s, ms;
    DT::DecodeTime(DT::EncodeTime(17, 0, 1), h, m, s, ms);
    // Packs the parts into one number: 17 * 10000 + 0 * 100 + 1 = 170001.
    EXPECT_EQ(h * 10000 + m * 100 + s, 170001);
}

TEST(MessageBoxes, NullAnswersAsIfClosedAndFakeRecords)
{
    EXPECT_EQ(MessageDlg(QStringLiteral("x"), TMsgDlgType::mtError, mbRetryCancel), mrCancel);
    EXPECT_EQ(MessageDlg(QStringLiteral("x"), TMsgDlgType::mtConfirmation, mbYesNo), mrNo);
    TFakeMessageBoxes fake;
    fake.Answers.push_back(mrRetry);
    EXPECT_EQ(MessageDlg(QStringLiteral("Fehler"), TMsgDlgType::mtError, mbRetryCancel), mrRetry);
    EXPECT_EQ(fake.Texts(), QStringList { QStringLiteral("Fehler") });
}

TEST(IdleTime, FactoryAlwaysGivesASource)
{
    auto source = CreateIdleTime();
    ASSERT_NE(source, nullptr);
    EXPECT_GE(source->IdleMSecs(), 0);
    EXPECT_FALSE(CreateNullIdleTime()->Measures());
}
