#include "scan/database_pass.h"

#include <string>
#include <string_view>

#include "scan/failure_reason.h"
#include "scan/signature_record.h"
#include "scan/texts.h"

namespace orvinta {
namespace {

// Put to the user when bd1.orv has gone or cannot be read since start-up; the path and
// the reason follow.
constexpr std::u16string_view kDatabaseUnreadable = u"Не удалось прочитать ";

Result<std::string> ReadDatabase(FileSystemService& fs) {
  Result<FileObject> file = fs.GetFile(texts::kBd1Path);
  if (!file) return std::unexpected(std::move(file.error()));
  return fs.ReadAll(*file);
}

void ReportUnreadable(RunContext& run, const Error& error) {
  std::u16string text(kDatabaseUnreadable);
  text += texts::kBd1Path;
  text += u": ";
  text += DescribeFailure(error);
  text += u'.';
  run.ui().Tell(DialogButtons::kOkExclamation, text);
}

// The check of one record: a prompt when its file exists and is large enough, then the
// deletion decision. `prompt` is reused from record to record.
void CheckRecord(RunContext& run, const SignatureRecord& record, std::u16string& prompt) {
  FileSystemService& fs = run.fs();
  if (!fs.FileExists(record.file_path)) return;
  // A file that vanishes between the two calls is passed over like a missing one.
  Result<FileObject> file = fs.GetFile(record.file_path);
  if (!file || file->size < record.min_size) return;

  prompt.assign(record.file_path);
  prompt += u' ';
  prompt += texts::kMaybe;
  prompt += u"  ";
  prompt += record.threat_name;
  prompt += texts::kDeleteQuestion;
  run.Prompt(PromptKind::kFound, prompt);
  run.DecideDeletion(*file);
}

}  // namespace

void RunDatabasePass(RunContext& run, const CodePage& code_page) {
  run.counters().records = 0;
  const Result<std::string> text = ReadDatabase(run.fs());
  if (!text) {
    ReportUnreadable(run, text.error());
    return;
  }

  SignatureReader reader(*text, code_page, run.profile_name());
  std::u16string prompt;
  while (reader.Next()) {
    run.TakeRecord();
    if (const SignatureRecord* record = reader.record()) CheckRecord(run, *record, prompt);
    run.ShowChecked();
  }
  // A text without a separator still shows its figure once, at the end of the walk; after
  // a record the label already shows the final figure, and an empty text leaves it as it was.
  if (run.counters().records == 0 && !text->empty()) run.ShowChecked();
}

}  // namespace orvinta
