// The player line tells the history when an exercise could not be shown.
#include "Fakes.h"
#include "HistoryEvents.h"
#include "PlayerProcess.h"
#include "SettingsObj.h"
#include "WindowFixture.h"

#include <gtest/gtest.h>

// Runs a player that cannot start, ends early or crashes, and checks that the recorder gets
// exactly two events, the second being the exercise's end with heFailed.
TEST(PlayerHistory, AFailedPlayerEndsTheExerciseAsFailed)
{
    for (const char* mode : { "missing", "die", "crash" }) {
        SCOPED_TRACE(mode);
        TFakeMessageBoxes boxes;
        std::vector<THistoryEvent> events;
        THistoryRecorder recorder([&](const THistoryEvent& E) { events.push_back(E); });
        SetHistory(&recorder);
        auto e = MakeExercise(etActivePause, QString(), QStringLiteral("Schultern kreisen"));
        TSettings settings;
        TPlayerProcess p;
        p.Program = qstrcmp(mode, "missing") == 0 ? QStringLiteral("/nonexistent/movendo-player")
                                                  : QStringLiteral(FAKE_PLAYER);
        p.Arguments = { QLatin1String(mode) };
        p.StartTimeoutMs = 2000;
        {
            // The inner scope ends shown while the recorder is still set; the history is then
            // unhooked before the recorder, local to this round, is destroyed.
            const THistoryShowing shown(*e);
            p.Execute(*e, settings);
        }
        SetHistory(nullptr);
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(events[1].Kind, hkExerciseEnded);
        EXPECT_EQ(events[1].Detail, heFailed);
    }
}
