// The version file from the maker's server: read into the message, the
// news and the offered action (as UTF-8 and as an 8-bit text), and the
// message rendered as the update dialog shows it.
#include "FuzzCommon.h"
#include "LXOnlineUpdate.h"
#include "controls/LxHtmlLabel.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::InitQt(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const char* text = reinterpret_cast<const char*>(Data);
    static TLXOnlineUpdate update { TLxProgramIdentity() };
    for (const QString& t : { QString::fromUtf8(text, qsizetype(Size)), QString::fromLatin1(text, qsizetype(Size)) }) {
        for (int lastMsgID : { 0, 7 }) {
            QString msg, news;
            TUpdateAction action {};
            int newLastMsgID = 0;
            bool failed = false;
            update.ReadVersionFile(t, msg, news, action, lastMsgID, newLastMsgID, failed);
            LxMarkupToHtml(msg);
            LxMarkupToHtml(news);
        }
    }
    return 0;
}
