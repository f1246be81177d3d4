#!/usr/bin/env python3
"""locale-control.py: shows what the locale of its environment makes of 1234.5, its group
separator and its decimal point ("1.234,5" under de_DE), or "no such locale" where the
environment names one the system does not have. The locale tables run it (run.py's Locale)
before their rows, so that a locale not in effect shows."""

import locale

try:
    locale.setlocale(locale.LC_ALL, "")
except locale.Error:
    print("no such locale")
else:
    print(locale.format_string("%.1f", 1234.5, grouping=True))
