// Settings files in every text format: the UTF-16 and code-page INI reader
// (with and without byte-order marks) and the XML reader, then every typed
// reader over every value found, the date parser included.
#include "FuzzCommon.h"
#include "LXUtilIni.h"
#include "LxIni.h"
#include "LxMemIni.h"
#include "MessageBoxes.h"

#include <QBuffer>

// Runs one input through the in-memory INI file, once per encoding, and then through the XML
// reader. A document that loads is walked by ReadEverything, which sees both kinds through
// TCustomIniFile, and is then written out again; one that is refused is passed over. The values
// read are thrown away, so an input stands out only by a crash or by an exception that escapes.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::InitQt(false);
    return 0;
}

namespace {

void ReadEverything(TCustomIniFile& Ini)
{
    QStringList sections;
    Ini.ReadSections(sections);
    for (const QString& s : sections) {
        QStringList keys;
        Ini.ReadSection(s, keys);
        for (const QString& k : keys) {
            const QString v = Ini.ReadString(s, k, QString());
            Ini.ReadInteger(s, k, 7);
            Ini.ReadBool(s, k, true);
            INI_ReadFloat(Ini, s, k, 1.5);
            INI_ReadRect(Ini, s, k, QRect(1, 2, 3, 4));
            // Each value is tried with every format, whatever the key was meant for. The try block
            // sits inside the loop so that a value refused by one format still reaches the next.
            for (const char* fmt : { "dd.mm.yyyy", "hh:nn", "yyyy-mm-dd hh:nn:ss", "d/m/yy" }) {
                try {
                    StrToDateFormat(v, QString::fromLatin1(fmt));
                } catch (const EConvertError&) {
                }
            }
            try {
                Ini.ReadDate(s, k, 0);
                Ini.ReadDateTime(s, k, 0);
                INI_ReadTime(Ini, s, k, 0);
                INI_ReadDateTime(Ini, s, k, 0);
            } catch (const EConvertError&) {
            }
        }
        QStringList list;
        SL_LoadFromIni(list, Ini, s);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(Data), qsizetype(Size));
    for (const auto enc : { TLxIniEncoding::ieUtf16LE, TLxIniEncoding::ieAnsi }) {
        TLxMemIniFile mem(QString(), enc);
        if (mem.LoadFromBytes(bytes)) {
            ReadEverything(mem);
            mem.ToBytes();
        }
    }
    TLxIni xml(QString(), sifXML);
    // The output goes into the buffer below, through SaveToStream, and not to a file when the
    // object is destroyed.
    xml.SetSaveAtFree(false);
    QBuffer in;
    in.setData(bytes);
    in.open(QIODevice::ReadOnly);
    if (xml.LoadFromStream(in)) {
        ReadEverything(xml);
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        xml.SaveToStream(out);
    }
    return 0;
}
