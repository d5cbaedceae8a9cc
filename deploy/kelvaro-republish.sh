#!/bin/sh
# Republishes the actual levels of a Kelvaro data tree served by nginx, in one atomic swap.
#
# Layout: $KELVARO_SITE/current is a symbolic link to releases/<name>; nginx's root is
# $KELVARO_SITE/current. A run hard-links the current tree into a new release (cheap: the
# publisher replaces a file by writing a new one and renaming it, never in place, so the old
# release stays as it was), runs `kelvaro-publish --actuals-only` into it, and then renames a
# new link over `current`. A client sees either the old tree or the new one, never a mix; a
# download that started in the old tree finishes there. The newest $KELVARO_KEEP releases stay.
#
# Settings (environment): KELVARO_SITE (default /srv/kelvaro), KELVARO_BASE_URL (required, the
# address clients reach the tree at, e.g. https://kelvaro.example.org/), KELVARO_PUBLISH (the
# kelvaro-publish program, default from PATH), KELVARO_SIGNING_KEY (the secret key that signs the
# info file; default: the publisher's demo key), KELVARO_KEEP (default 3). Further arguments go to
# kelvaro-publish (for example --now for tests).
set -eu
SITE=${KELVARO_SITE:-/srv/kelvaro}
BASE_URL=${KELVARO_BASE_URL:?set KELVARO_BASE_URL, e.g. https://kelvaro.example.org/}
PUBLISH=${KELVARO_PUBLISH:-kelvaro-publish}
KEEP=${KELVARO_KEEP:-3}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

# One run at a time.
exec 9>"$SITE/.republish.lock"
flock -n 9 || { echo "kelvaro-republish: another run is busy" >&2; exit 0; }

current=$(readlink "$SITE/current") || { echo "kelvaro-republish: $SITE/current is no symbolic link" >&2; exit 1; }
case "$current" in
  /*) ;;
  *) current="$SITE/$current" ;;
esac
mkdir -p "$SITE/releases"
rm -rf "$SITE"/releases/*.part   # left by a run that was stopped
name=$(date -u +%Y%m%dT%H%M%SZ)
part="$SITE/releases/$name.part"
cp -al "$current" "$part"
if ! "$PUBLISH" --out "$part" --actuals-only --base-url "$BASE_URL" --quiet \
    ${KELVARO_SIGNING_KEY:+--key "$KELVARO_SIGNING_KEY"} "$@"; then
  rm -rf "$part"
  echo "kelvaro-republish: kelvaro-publish failed; the served tree is unchanged" >&2
  exit 1
fi
rm -rf "$SITE/releases/$name"
mv "$part" "$SITE/releases/$name"
ln -sfn "releases/$name" "$SITE/current.new"
mv -T "$SITE/current.new" "$SITE/current"

# Old releases go, the newest $KEEP stay (the one just made and the ones clients may still read).
now=$(cd "$SITE/current" && pwd -P)
ls -1dt "$SITE"/releases/*/ 2>/dev/null | tail -n "+$((KEEP + 1))" | while read -r old; do
  [ "$(cd "$old" && pwd -P)" = "$now" ] || rm -rf "$old"
done
