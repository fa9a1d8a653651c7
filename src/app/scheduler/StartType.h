#pragma once
// How exercises start: by hand only, by the interval countdown, or at fixed
// times of the day.

enum TStartType { stManually, stTimer, stFixedTimes };
