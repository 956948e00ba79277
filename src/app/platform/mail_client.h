// A new message in the user's mail client, with a subject and a body or an attached file, and
// no recipients. The texts go to the mail program as separate arguments, never through a
// shell.
#pragma once

#include <QString>

#include <functional>

struct TMailMessage
{
    QString Subject;
    QString Body;
    QString Attachment;   // a file path, or empty
};

// Hands the message to the mail client; false when there is none to hand it to.
bool ComposeMail(const TMailMessage& message);

// Tests receive the message instead of a mail client; nullptr restores the client.
void SetMailHook(std::function<bool(const TMailMessage&)> hook);
