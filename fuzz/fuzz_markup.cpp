// The markup of exercise texts and server news, rendered to rich text and
// laid out by the label that shows it.
#include "FuzzCommon.h"
#include "controls/LxHtmlLabel.h"

#include <QApplication>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static int argc = 1;
    static char name[] = "movendo-fuzz";
    static char* argv[] = { name, nullptr };
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    qInstallMessageHandler(Fuzz::QuietQt);
    static QApplication app(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const QString markup = QString::fromUtf8(reinterpret_cast<const char*>(Data), qsizetype(Size));
    const TLxMarkupHtml html = LxMarkupToHtml(markup);
    for (const QString& target : html.LinkTargets)
        (void)target.size();
    LxMarkupColor(markup.left(16));
    static TLxHtmlLabel* label = new TLxHtmlLabel;
    label->resize(300, 40);
    label->SetText(markup);
    return 0;
}
