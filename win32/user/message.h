// The message queue (message.cpp).
#pragma once

struct Window;

// Drops the messages posted to a window that goes away.
void ForgetPostedMessagesFor(Window* w);
