// The readable listing of a move folder: columns aligned by the terminal columns their text
// takes, whatever the language, the path last and the threat under it; sizes as people read
// them.
#include "app/console/kept_files_table.h"

#include <gtest/gtest.h>

#include "app/common/translation.h"

namespace orvinta {
namespace {

TEST(KeptFilesTable, ColumnsLineUpByTheColumnsTheirTextTakes) {
  const KeptFileRow rows[] = {
      {"хранится", "4,9 КиБ", "2007-03-01 12:00:00", "C:\\a  b.exe", "T.1  (x)", ""},
      {"копии нет", "1 Б", "2007-03-02 08:00:00", "C:\\Путь\\c.exe", "Угроза", ""},
      {"хранится", "2 Б", "2007-03-03 09:00:00", "C:\\r.exe", "Т", "убран в C:\\x.del"},
  };
  const KeptFilesTable table =
      LayOutKeptFiles(rows, {"Состояние", "Размер", "Дата (UTC)", "Путь, а под ним угроза"});
  EXPECT_EQ(table.header, "Состояние  Размер   Дата (UTC)           Путь, а под ним угроза");
  ASSERT_EQ(table.rows.size(), 3u);
  const std::string under(41, ' ');
  EXPECT_EQ(table.rows[0], "хранится   4,9 КиБ  2007-03-01 12:00:00  C:\\a  b.exe\n" + under +
                               "T.1  (x)");
  EXPECT_EQ(table.rows[1],
            "копии нет      1 Б  2007-03-02 08:00:00  C:\\Путь\\c.exe\n" + under + "Угроза");
  EXPECT_EQ(table.rows[2], "хранится       2 Б  2007-03-03 09:00:00  C:\\r.exe\n" + under + "Т\n" +
                               under + "убран в C:\\x.del");
}

TEST(KeptFilesTable, SizesAreWhatPeopleRead) {
  const struct {
    std::uint64_t bytes;
    const char* english;
    const char* russian;
  } cases[] = {
      {0, "0 B", "0 Б"},
      {1023, "1023 B", "1023 Б"},
      {1024, "1.0 KiB", "1,0 КиБ"},
      {5000, "4.9 KiB", "4,9 КиБ"},
      {3u << 20, "3.0 MiB", "3,0 МиБ"},
      {(5ull << 30) + (1ull << 29), "5.5 GiB", "5,5 ГиБ"},
      // A tenth that rounds up to a whole unit more.
      {(1ull << 20) - 40, "1024.0 KiB", "1024,0 КиБ"},
      {std::uint64_t{1} << 62, "4194304.0 TiB", "4194304,0 ТиБ"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadableSize(c.bytes), c.english) << c.bytes;
    const LanguageScope russian(Language::kRussian);
    EXPECT_EQ(ReadableSize(c.bytes), c.russian) << c.bytes;
  }
}

}  // namespace
}  // namespace orvinta
