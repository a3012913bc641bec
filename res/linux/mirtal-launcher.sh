#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Mirtal developers
# Starts Mirtal in the caller's data folder: the folder named by MIRTAL_DATA,
# or ~/Mirtal. Mirtal makes it when missing and keeps its databases there; a
# folder it cannot make ends the start with a box that says why.
data="${MIRTAL_DATA:-$HOME/Mirtal}"
here="$(dirname "$(readlink -f "$0")")"
exec "$here/../lib/mirtal/mirtal" --data-folder "$data" "$@"
