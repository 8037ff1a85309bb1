#include "app/console/run_report.h"

#include <cerrno>
#include <cstring>

#include "app/common/translation.h"

namespace orvinta {

void FlushReport(std::ostream& out) {
  if (out.flush()) return;
  // The write that failed left its reason behind; nothing since has touched errno.
  const int error = errno;
  throw ReportBroken(error != 0 ? std::strerror(error) : Tr("the stream refused it"));
}

}  // namespace orvinta
