// Whether this session offers an accessibility bus, asked the way atk-bridge
// would find it but without its warnings: where nothing answers, the
// program stays as it is and prints nothing.
#pragma once

// False where AT-SPI is switched off (NO_AT_BRIDGE=1), where the session has
// no bus, or where the session bus has no org.a11y.Bus to answer.
bool AccessibilityBusAnswers();
