#pragma once
// The addresses of exercise pages in the player's browser: a scheme of our
// own, served from the exercise's folder only: a page can load the files
// of its folder (and below) and nothing else.
//   movendo-exercise://exercise/<file in the folder>

#include <QString>
#include <QUrl>

inline constexpr char ExerciseScheme[] = "movendo-exercise";
inline constexpr char ExerciseHost[] = "exercise";

bool IsExerciseUrl(const QUrl& Url);
// The file that Url names inside Root, or empty when it names nothing there
// (outside the folder, also through links; missing; not a readable file).
QString ExerciseFileForUrl(const QUrl& Url, const QString& Root);
// The address of a file in its own folder.
QUrl ExerciseUrlForFile(const QString& FileName);
