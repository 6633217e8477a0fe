// The maker's web address, shown in the window title and on the info page.
#pragma once

#define MAKER_WEB_ADDRESS "www.busolka.example"
