// The request as a mail message (MIME, UTF-8), handed to the system's mailer: piped to a
// sendmail program ("<program> -t -i"), or the message file opened with the desktop's mail
// program. Header fields never carry line breaks, so no text of the request can add a header.
#pragma once

#include <optional>
#include <string>

#include "winkit/launcher.h"

namespace caseform {

// A header field's value: CR and LF become blanks; a value with non-ASCII characters is encoded
// as RFC 2047 words.
std::string MailHeaderValue(const std::string& text);

// The whole message: To, Subject, a UTF-8 text body and, when attachment names a file, that file
// as application/zip. Nothing, with a reason, when the attachment cannot be read.
std::optional<std::string> MailMessage(const std::string& to, const std::string& subject,
                                       const std::string& body, const std::string& attachment,
                                       std::string& error);

// How a message was handed on: a zero exit is a sent message.
struct CMailResult {
  bool sent = false;
  // Opened by the mail program rather than sent: its exit says only that it has the message.
  bool handedOver = false;
  int code = 0;        // the mailer's exit status, or the errno that kept it from starting
  std::string reason;  // why it failed
};

// Pipes the message to "<sendmail> -t -i" when sendmail is set; else opens messageFile (written
// by the caller) with the mail program. Both get their arguments as a vector.
CMailResult HandOverMail(const std::string& message, const std::string& messageFile,
                         const std::string& sendmail, const winkit::Launcher& mailProgram);

}  // namespace caseform
