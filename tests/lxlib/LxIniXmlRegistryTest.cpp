// The XML document and the per-user key-value store behind TLxIni.
#include "LXUtilIni.h"
#include "LxIni.h"

#include "Fakes.h"
#include "TestUtil.h"

#include <QBuffer>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Each test gets a new folder and its own faked message boxes, so messages from loading or saving
// are collected instead of shown.
class XmlIni : public ::testing::Test {
protected:
    // Only a path: the file does not exist until a test writes it.
    QString Path() const { return FDir.filePath("Config.xml"); }
    QTemporaryDir FDir;
    TFakeMessageBoxes FBoxes;
};

TEST_F(XmlIni, NestedSectionsAndNumericNames)
{
    {
        // No explicit save here: the object writes its file when it is destroyed at the end of the
        // block.
        TLxIni ini(Path(), sifXML);
        // A backslash in the section name makes a nested section, while a dot is an ordinary
        // character. An XML element name may not begin with a digit, so the value named 3 is
        // stored as N3.
        ini.WriteString("A\\B", "3", "drei");
        ini.WriteInteger("ActivePause.Order", "count", 1);
        ini.WriteString("ActivePause.Order", "0", QString::fromUtf16(u"Übung <1> & \"x\""));
    }
    // Compares the complete text, including indentation and order. In values "<" and "&" are
    // escaped, while ">" and quotes stay as they are.
    EXPECT_EQ(QString::fromUtf8(TestUtil::ReadAll(Path())),
        QString::fromUtf16(u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                           u"<ini>\n"
                           u"  <section name=\"A\">\n"
                           u"    <section name=\"B\">\n"
                           u"      <N3>drei</N3>\n"
                           u"    </section>\n"
                           u"  </section>\n"
                           u"  <section name=\"ActivePause.Order\">\n"
                           u"    <count>1</count>\n"
                           u"    <N0>Übung &lt;1> &amp; \"x\"</N0>\n"
                           u"  </section>\n"
                           u"</ini>\n"));
    // A second object, so what follows comes from the file and not from memory.
    TLxIni ini(Path(), sifXML);
    EXPECT_EQ(ini.ReadString("a\\b", "3", ""), "drei");
    EXPECT_EQ(ini.ReadString("A\\B\\", "3", ""), "drei"); // one trailing backslash is dropped
    EXPECT_TRUE(ini.ValueExists("A\\B", "3"));
    // The value belongs to A\B; a parent section does not answer for its child.
    EXPECT_FALSE(ini.ValueExists("A", "3"));
    EXPECT_TRUE(ini.SectionExists("A"));
    EXPECT_FALSE(ini.SectionExists("C"));
    QStringList l;
    // The list is stored as "count" and the entries from "0" on, just as written above.
    SL_LoadFromIni(l, ini, "activepause.order");
    EXPECT_EQ(l, QStringList { QString::fromUtf16(u"Übung <1> & \"x\"") });
    ini.ReadSections(l);
    // A has no values of its own, so only its child appears here, with its full path, although
    // SectionExists finds A.
    EXPECT_EQ(l, (QStringList { "A\\B", "ActivePause.Order" }));
    ini.ReadSection("A", l);
    // For a section with nested sections, the child's name is listed in place of a value.
    EXPECT_EQ(l, QStringList { "B" });
    ini.ReadSectionValues("A\\B", l);
    // The lines carry the element names as stored, so the prefix N is visible here, unlike in
    // ReadString.
    EXPECT_EQ(l, QStringList { "N3=drei" });
    // None of the reading calls marks the document as changed, so destroying ini will not rewrite
    // the file.
    EXPECT_FALSE(ini.Changed());
    EXPECT_TRUE(FBoxes.Shown.empty());
}

TEST_F(XmlIni, ReadingCreatesNothingAndNamesIgnoreCase)
{
    // Element and attribute names in capitals, comments and a CDATA section: a document written by
    // other means has to be readable too.
    ASSERT_TRUE(TestUtil::WriteAll(Path(),
        "<?xml version=\"1.0\"?>\n<!-- comment -->\n<INI><SECTION NAME=\"Settings\"><Interval>30</Interval>"
        "<!-- x --><Text><![CDATA[a<b]]></Text></SECTION></INI>"));
    {
        TLxIni ini(Path(), sifXML);
        EXPECT_EQ(ini.ReadInteger("settings", "interval", 0), 30);
        EXPECT_EQ(ini.ReadString("Settings", "TEXT", ""), "a<b");
        // A missing path yields the default and is not added to the document.
        EXPECT_EQ(ini.ReadString("Missing\\Deep", "x", "d"), "d");
    }
    // Nothing was written, so the file stays as it was.
    EXPECT_TRUE(TestUtil::ReadAll(Path()).startsWith("<?xml version=\"1.0\"?>\n<!-- comment -->"));
    {
        TLxIni ini(Path(), sifXML);
        ini.DeleteKey("SETTINGS", "Text");
        // Changes the existing value instead of adding a second one. The element keeps its
        // spelling, hence <Interval> below.
        ini.WriteString("settings", "INTERVAL", "45");
    }
    const QString saved = QString::fromUtf8(TestUtil::ReadAll(Path()));
    EXPECT_TRUE(saved.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"))
        << saved.toStdString();
    EXPECT_TRUE(saved.contains("<Interval>45</Interval>")) << saved.toStdString();
    // The only CDATA section was in the value Text, which has been deleted.
    EXPECT_FALSE(saved.contains("CDATA"));
}

TEST_F(XmlIni, EraseSectionAndStreams)
{
    // Without a file name the document lives in memory only and is moved through streams.
    TLxIni ini(QString(), sifXML);
    ini.WriteString("A\\B", "x", "1");
    ini.WriteString("A", "y", "2");
    // Removes the nested section alone; A keeps its own value y.
    ini.EraseSection("A\\B");
    QStringList l;
    ini.ReadSections(l);
    EXPECT_EQ(l, QStringList { "A" });
    ini.ReadSectionValues("A", l);
    EXPECT_EQ(l, QStringList { "y=2" });

    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    ASSERT_TRUE(ini.SaveToStream(buffer));
    TLxIni copy(QString(), sifXML);
    // Saving leaves the position at the end of the buffer, so it has to go back to the start
    // before loading.
    buffer.seek(0);
    ASSERT_TRUE(copy.LoadFromStream(buffer));
    EXPECT_EQ(copy.ReadString("A", "y", ""), "2");
    ASSERT_TRUE(copy.SetStrings(QStringList { "<ini>", "<section name=\"Z\"><k>v</k></section>", "</ini>" }));
    EXPECT_EQ(copy.ReadString("z", "K", ""), "v");
}

TEST_F(XmlIni, BrokenDocumentGivesTheLoadMessageAndAnEmptyDocument)
{
    // The section and the root are never closed. The value before the break is complete, yet it
    // must not be taken over.
    const QByteArray broken("<ini><section name=\"S\"><a>1</a>");
    ASSERT_TRUE(TestUtil::WriteAll(Path(), broken));
    {
        TLxIni ini(Path(), sifXML);
        EXPECT_EQ(ini.ReadString("S", "a", "d"), "d");
        ASSERT_EQ(FBoxes.Shown.size(), 1u);
        EXPECT_TRUE(FBoxes.Shown[0].Text.startsWith("Fehler beim Lesen der Einstellungs-Datei"));
    }
    // Checked after the object is gone: nothing was changed, so the empty document did not replace
    // the user's file.
    EXPECT_EQ(TestUtil::ReadAll(Path()), broken);
}

TEST_F(XmlIni, FailedSaveShowsTheConfigurationMessageAndKeepsChanged)
{
    // A folder in the file's place makes saving fail whatever rights the test's user has.
    QDir().mkpath(Path());
    FBoxes.Answers = { mrCancel };
    TLxIni ini(Path(), sifXML);
    // Without this the destructor would try to save once more at the end of the test.
    ini.SetSaveAtFree(false);
    ini.WriteString("S", "a", "1");
    ini.UpdateFile();
    ASSERT_EQ(FBoxes.Shown.size(), 2u);
    EXPECT_EQ(FBoxes.Shown[1].Text,
        QString::fromUtf8("Fehler beim Speichern der Konfigurationdatei:\r\nAn Stelle der Datei liegt ein Ordner."));
    EXPECT_EQ(FBoxes.Shown[1].Buttons, TMsgDlgButtons(mbOK));
    // The value is not on disk, so the document has to go on counting as changed.
    EXPECT_TRUE(ini.Changed());
}

TEST(RegistryIni, KeyPathSectionsAndValues)
{
    QTemporaryDir dir;
    // Has to come before the first TLxIni of this test, or the values would go into the settings
    // of the user running it. The path is set for the whole process.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    {
        TLxIni ini("Software\\Arkwell\\Common\\MVD", sifRegistry);
        ini.WriteString("Proxy", "Host", "proxy.example");
        ini.WriteInteger("Proxy", "Port", 8080);
        ini.WriteBool("Update", "Auto", true);
    }
    // The whole key path in lower case finds the same store: case is ignored in the path, the
    // sections and the value names.
    TLxIni ini("software\\arkwell\\common\\mvd", sifRegistry);
    EXPECT_EQ(ini.ReadString("PROXY", "host", ""), "proxy.example");
    EXPECT_EQ(ini.ReadInteger("Proxy", "Port", 0), 8080);
    EXPECT_TRUE(ini.ReadBool("Update", "Auto", false));
    EXPECT_TRUE(ini.ValueExists("proxy", "PORT"));
    // An empty value name does not match the section itself.
    EXPECT_FALSE(ini.ValueExists("proxy", ""));
    EXPECT_TRUE(ini.SectionExists("update"));
    QStringList l;
    ini.ReadSections(l);
    EXPECT_EQ(l, (QStringList { "Proxy", "Update" }));
    ini.ReadSectionValues("Proxy", l);
    // Values come back as text, whatever type they were written with.
    EXPECT_EQ(l, (QStringList { "Host=proxy.example", "Port=8080" }));
    // Overwrites the value stored as Host, and its first spelling stays, as the list below shows.
    ini.WriteString("proxy", "HOST", "other");
    ini.DeleteKey("Proxy", "Port");
    ini.EraseSection("UPDATE");
    ini.ReadSections(l);
    EXPECT_EQ(l, QStringList { "Proxy" });
    ini.ReadSectionValues("Proxy", l);
    EXPECT_EQ(l, QStringList { "Host=other" });
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // Streams are for the kinds with a document; the key-value store refuses with false, although
    // the buffer is open for writing.
    EXPECT_FALSE(ini.SaveToStream(buffer));
    // The store lives below the test folder, never in the user's own.
    EXPECT_FALSE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

} // namespace
