# The lanes of CI, each a target, which .ci/run makes side by side in a clone of the commit:
#
#     make -f .ci/lanes.mk -k -j N -O P=PRIVATE START=SECONDS U=USER [CI=true]
#
# P is CI's private folder (the lanes' clones, packages and logs), START the run's start in
# seconds since the epoch, U the unprivileged user that .ci/run made for lintian and sbuild.
# `make -s -f .ci/lanes.mk lanes` names the lanes, and `make -n -f .ci/lanes.mk` shows what each
# runs, without running anything. A lane's tools write into its log, P/log/LANE.log, which the
# lane shows whole when one of them fails; a lane that passes reports one line, and the lines
# of its log that say what ran.
SHELL = /bin/bash
# A recipe line of several commands stops at the first that fails, as a recipe of several lines
# does (a lane that may skip is one shell line).
.SHELLFLAGS = -ec
.SILENT:
# The lanes' tools run as from a shell: this make's -k, -O and job server are not theirs.
unexport MAKEFLAGS

# A lane for each workflow preset of CMakePresets.json, as tests/presets.py lists them (the test
# presets.guide holds CONTRIBUTING's table of presets to the same list). Make would take a
# failed listing as no workflows, and CI would pass without them: it stops instead.
workflows := $(shell python3 tests/presets.py --workflows)
ifneq ($(.SHELLSTATUS),0)
$(error tests/presets.py --workflows failed, so the workflow lanes are not known)
endif
debs = deb-amd64 deb-arm64 deb-i386
# The Debian releases that the sbuild lanes build the package on, each in a chroot of its own.
releases = bookworm trixie
sbuilds = $(releases:%=sbuild-%)
# The sbuild lanes, which take longest, first.
lanes = $(sbuilds) $(workflows) x86-native multi-config makefiles benchmark orig $(debs) \
  $(debs:=.checks) deb-other-version reprotest zip-reprotest zip-after-failure autopkgtest-amd64 \
  autopkgtest-i386
all: $(lanes)
lanes:
	echo $(lanes)

# Any compiler or linker warning fails the build it is in.
werror = CXXFLAGS=-Werror LDFLAGS=-Wl,--fatal-warnings
export DEB_CXXFLAGS_APPEND = -Werror
export DEB_LDFLAGS_APPEND = -Wl,--fatal-warnings
# The sbuild lanes, which take longest alone, have the processors first: the lanes that build
# and test run their tools beside them at the idle priority (low_priority, SCHED_IDLE), which
# yields a processor at once to any other task, where nice 19 kept mmdebstrap's many short
# processes waiting for one; the few that only check or pack what another made (orig, the
# .checks lanes) run as they are.
low_priority = chrt --idle 0
log = $(P)/log/$@.log
run = >>$(log) 2>&1 || { cat $(log); exit 1; }
# $(call passed,LINES[,NOTE]): the lane's report, with the lines of its log that LINES matches,
# and a note of what it left out, NOTE, a shell word, where that is not empty.
passed = $(if $(1),grep -E '$(1)' $(log) || true; )$(if $(2),note=$(2); )echo "ci: $@ passed at \
  $$(($$(date +%s) - $(START))) s$(if $(2),$${note:+$(comma) $$note})"
comma = ,
# $(call expect,ERE,WHAT): the lane fails, with its log, unless a line of its log matches ERE,
# the line in which a tool says that WHAT ran and passed, so that a lane never reports a suite
# that its tools did not run.
expect = grep -Eq '$(1)' $(log) || { cat $(log); echo "ci: $@: its log does not show $(2)"; \
  exit 1; }
ctest_passed = ^100% tests passed, 0 tests failed out of [1-9]
# $(call skip_unless,TEST,WHY) \ and the rest of the recipe on the same shell line: where the
# shell command TEST fails, the lane reports that it skipped, and why, and stops there. The test
# runs with the recipe, so that make -n runs none.
skip_unless = if ! { $(1); } >/dev/null 2>&1; then echo "ci: $@ skipped: $(2)"; exit 0; fi;
clone = mkdir $(P)/$@ && git clone -q . $(P)/$@/circle-rectangle
clone_with_orig = $(clone) && cp $(P)/*.orig.tar.* $(P)/$@/
deb = cd $(P)/$@/circle-rectangle && $(1) dpkg-buildpackage -us -uc -jauto
# The user U, with a home and a TMPDIR of its own; setpriv, not su or runuser, whose PAM
# sessions would write to the system's logs.
as_user = setpriv --reuid=$(U) --regid=$(U) --init-groups env HOME=$(P)/user/home \
  TMPDIR=$(P)/user/tmp USER=$(U) LOGNAME=$(U)

$(workflows):
	$(werror) $(low_priority) cmake --workflow --preset $@ $(run)
	$(call expect,$(ctest_passed),ctest's run of the suite)
	$(call passed,tests passed|Disabled|package: )

# The runner's own checks test run.py, the same code in every build: the default lane runs
# them, and the test presets of the other workflows leave them out, as this does.
programs_only = --label-exclude '^runner$$'

# README's build on 32-bit x86, as its user runs it there, the runner's own checks left out:
# the default preset, configured with the SSE2 flags README gives. The 32-bit cross compiler
# stands in for the native one, as c++ on PATH, so that every build the tests make finds it as
# theirs; the programs run on this amd64 kernel with the i386 C and C++ libraries that the
# deb-i386 job installs.
x86-native:
	$(clone) && mkdir $(P)/$@/bin && ln -s /usr/bin/i686-linux-gnu-g++ $(P)/$@/bin/c++
	cd $(P)/$@/circle-rectangle && PATH=$(P)/$@/bin:$$PATH \
	  CXXFLAGS='-msse2 -mfpmath=sse -Werror' LDFLAGS=-Wl,--fatal-warnings \
	  $(low_priority) cmake --fresh --preset default $(run)
	cd $(P)/$@/circle-rectangle && PATH=$(P)/$@/bin:$$PATH $(low_priority) cmake --build \
	  --preset default $(run)
	cd $(P)/$@/circle-rectangle && PATH=$(P)/$@/bin:$$PATH $(low_priority) ctest --preset default \
	  $(programs_only) $(run)
	$(call expect,$(ctest_passed),ctest's run of the suite)
	$(call passed,tests passed)

# The suite as a user builds it without the presets, with the other generators: Ninja
# Multi-Config's Debug build and Unix Makefiles' Release one.
multi-config:
	$(werror) $(low_priority) cmake -S . -B build/$@ -G "Ninja Multi-Config" $(run)
	$(werror) $(low_priority) cmake --build build/$@ --config Debug $(run)
	$(werror) $(low_priority) ctest --test-dir build/$@ -C Debug --output-on-failure -j8 \
	  --no-tests=error $(programs_only) $(run)
	$(call passed,tests passed|Disabled)
makefiles:
	$(werror) $(low_priority) cmake -S . -B build/$@ -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release \
	  $(run)
	$(werror) $(low_priority) cmake --build build/$@ --parallel $$(nproc) $(run)
	$(werror) $(low_priority) ctest --test-dir build/$@ --output-on-failure -j8 --no-tests=error \
	  $(programs_only) $(run)
	$(call passed,tests passed|Disabled)

benchmark:
	$(low_priority) bench/benchmark.py --quick $(run)
	$(call passed)
orig:
	cmake -S . -B build/dist -G Ninja -DBUILD_TESTING=OFF $(run)
	cmake --build build/dist --target dist $(run)
	mk-origtargz --copy --directory $(P) build/dist/circle-rectangle-*.tar.gz $(run)
	$(call passed)

deb-amd64: orig
	$(clone_with_orig)
	$(call deb,$(low_priority)) $(run)
	$(call expect,$(ctest_passed),dh_auto_test's run of the suite)
	$(call passed,tests passed|building package)
# Cross-built as Debian does, with dpkg-buildpackage's -a and debhelper's cross compiler.
deb-arm64 deb-i386: deb-%:
	$(clone)
	export DEB_BUILD_OPTIONS=nocheck && $(call deb,$(low_priority)) -B -a $* -Pcross,nocheck $(run)
	$(call passed,building package)

# debian/rules stops the build when debian/changelog's upstream version is not the source's. A
# clone's debian/changelog gets a new entry, as dch writes one (the maintainer's name in its
# environment alone), whose upstream version is the last entry's, the source's in deb-amd64's
# build, with .1 after it. Its binary build (-b: a source package would want an .orig.tar.gz
# of that version) runs without its tests, so that it stops soon after configure: the lane
# fails unless the build failed, with debian/rules' own message naming both versions.
deb-other-version:
	$(clone)
	cd $(P)/$@/circle-rectangle && version=$$(dpkg-parsechangelog -S Version) && \
	  upstream=$${version%-*} && other=$$upstream.1 && \
	  DEBFULLNAME="The circle-rectangle developers" DEBEMAIL=maintainers@circle-rectangle.invalid \
	  dch -v $$other-1 "Another upstream version than the source's." $(run); \
	if DEB_BUILD_OPTIONS=nocheck $(low_priority) dpkg-buildpackage -us -uc -b -Pnocheck \
	  >>$(log) 2>&1; \
	then cat $(log); echo "ci: $@: the build of upstream version $$other went through"; exit 1; \
	fi; \
	message="debian/changelog says upstream version $$other, and the source builds $$upstream"; \
	grep -Fqx "$$message" $(log) || { cat $(log); echo "ci: $@: the build failed, but its log" \
	  "does not show debian/rules' refusal: $$message"; exit 1; }; \
	$(call passed,^debian/changelog says)

# hardening-check disassembles with the objdump it finds on PATH, which must be the one of
# the programs' architecture (an amd64 objdump cannot read arm64 code): the cross toolchain's.
gnu_type_amd64 = x86_64-linux-gnu
gnu_type_arm64 = aarch64-linux-gnu
gnu_type_i386 = i686-linux-gnu
%.checks: architecture = $(*:deb-%=%)
%.checks: %
	$(as_user) lintian -EvIL +pedantic --fail-on error,warning $(P)/$*/*.changes $(run)
	blhc --all $(P)/log/$*.log $(run)
	mkdir -p $(P)/$@/bin && ln -s /usr/bin/$(gnu_type_$(architecture))-objdump $(P)/$@/bin/objdump
	dpkg-deb -x $(P)/$*/circle-rectangle_*_$(architecture).deb $(P)/$@/installed $(run)
	PATH=$(P)/$@/bin:$$PATH hardening-check --nocfprotection --quiet \
	  $(P)/$@/installed/usr/bin/* $(run)
	$(call passed,^[EWIPX]: )

# Built without their tests, whose timeouts do not run under reprotest's faked clock: the
# source package and the .deb must be the very ones whose tests ran, its control build.
# disorderfs, which makes reprotest's fileordering variation, mounts through /dev/fuse, which a
# chroot may lack (where its /dev is not the host's) and a container may refuse. $(call with_fileordering,DIR) \ and the rest of the
# recipe on the same shell line first does with a scratch folder DIR, outside the tree that
# reprotest copies, what reprotest does: disorderfs mounts it and fusermount unmounts it. Where
# either fails (a mount left is taken away), the shell's $variations leave fileordering out and
# $without says why, for the lane's report; what the two said is in the lane's log. It runs
# with the recipe, so that make -n runs none.
variations = +all,-user_group,-domain_host
with_fileordering = mkdir -p $(1)/tree $(1)/mount; \
  if disorderfs -q --shuffle-dirents=yes $(1)/tree $(1)/mount >>$(log) 2>&1 && \
    fusermount -u $(1)/mount >>$(log) 2>&1; then \
    variations=$(variations) without=; \
  else \
    if mountpoint -q $(1)/mount; then umount --lazy $(1)/mount; fi; \
    variations=$(variations),-fileordering without="without fileordering: disorderfs could not \
      mount a folder and unmount it here (no usable /dev/fuse: in a chroot, or a container?)"; \
  fi;
reprotest: deb-amd64
	$(clone_with_orig) && mkdir -p $(P)/control/source-root
	cd $(P)/deb-amd64 && cp *.dsc *.debian.tar.* *.deb $(P)/control/source-root/
	$(call with_fileordering,$(P)/$@.disorderfs) \
	cd $(P) && $(low_priority) reprotest --variations=$$variations --control-build $(P)/control -s $@ \
	  'cd circle-rectangle && DEB_BUILD_OPTIONS=nocheck dpkg-buildpackage -us -uc -jauto' \
	  '*.dsc *.debian.tar.* *.deb' $(run); \
	$(call passed,  \./,"$$without")
zip-reprotest:
	$(clone)
	$(call with_fileordering,$(P)/$@.disorderfs) \
	cd $(P) && $(low_priority) reprotest --variations=$$variations -s $@/circle-rectangle '$(werror) \
	  cmake --preset mingw -DBUILD_TESTING=OFF && cmake --build --preset mingw && cpack --preset \
	  mingw' 'build/mingw/*.zip*' $(run); \
	$(call passed,  \./,"$$without")

# The zip of a build folder whose first configure failed with the mingw compiler out of reach,
# as on a system where it is not installed yet, then configured, built and packaged with it:
# diffoscope finds it the same as the mingw lane's zip. The first PATH holds every program of
# /usr/bin but the mingw toolchain's, so that configure fails for the compiler alone.
zip-after-failure: mingw
	$(clone) && mkdir $(P)/$@/bin && ln -s /usr/bin/* $(P)/$@/bin/
	rm $(P)/$@/bin/x86_64-w64-mingw32-*
	cd $(P)/$@/circle-rectangle && ! PATH=$(P)/$@/bin $(werror) cmake --preset mingw \
	  -DBUILD_TESTING=OFF >>$(log) 2>&1 || { cat $(log); echo "ci: $@: configure went through" \
	  "without the mingw toolchain"; exit 1; }
	cd $(P)/$@/circle-rectangle && $(werror) $(low_priority) cmake --preset mingw -DBUILD_TESTING=OFF \
	  $(run)
	cd $(P)/$@/circle-rectangle && $(low_priority) cmake --build --preset mingw $(run)
	cd $(P)/$@/circle-rectangle && $(low_priority) cpack --preset mingw $(run)
	diffoscope build/mingw/circle-rectangle-*.zip \
	  $(P)/$@/circle-rectangle/build/mingw/circle-rectangle-*.zip $(run)
	$(call passed)

# Built as Debian's build daemons build it: by sbuild, as the unprivileged user U, in a minimal
# chroot of the lane's release, sbuild-bookworm's Debian 12 and sbuild-trixie's Debian 13 (the
# buildd variant: Essential and build-essential), that mmdebstrap makes afresh, with what
# debian/control names and nothing more, so that a build dependency missing there fails here,
# with the package's tests. The chroot and the build dependencies come from the lane's release,
# nothing from the machine's own but the archive's keys (bookworm's debian-archive-keyring has
# trixie's too). sbuild passes on none of the DEB_*_APPEND flags above: the build has that
# release's Debian flags alone, as a build daemon's. The checks of the package are the other
# lanes'.
# A kernel refuses a user namespace to a process in a chroot, and sbuild's unshare mode needs
# one, and the user's subordinate ids: where either lacks, the lane says it skipped, and why.
# The chroot is thrown away after the build, so it is made for speed: its dpkg does without its
# fsyncs (force-unsafe-io, which stays in the chroot for sbuild's installs too) and without the
# files that no build reads (unread), the chroot's tarball is in the user's TMPDIR, which
# .ci/run keeps in memory, with the chroot sbuild unpacks from it, and the chroot, just made,
# needs no upgrade, nor its build folder a purge of its own.
# The user gets the source package alone: the clone's git objects are linked to those of the
# tree CI runs in, whose owner they keep.
unread = /usr/share/doc/* /usr/share/man/* /usr/share/info/* /usr/share/locale/*
$(sbuilds): sbuild-%: orig
	$(call skip_unless,$(as_user) unshare --user true,no user namespace here (in a chroot?): \
	  sbuild needs one) \
	$(call skip_unless,getsubids $(U) && getsubids -g $(U),$(U) has no subordinate ids (no \
	  /etc/subuid and /etc/subgid here?): sbuild needs them) \
	$(clone_with_orig) && cd $(P)/$@ && dpkg-source -b circle-rectangle $(run); \
	rm -rf $(P)/$@/circle-rectangle; \
	chown -R $(U): $(P)/$@; \
	cd $(P)/$@ && $(as_user) mmdebstrap --mode=unshare --variant=buildd \
	  --dpkgopt=force-unsafe-io $(unread:%=--dpkgopt=path-exclude=%) $* $(P)/user/tmp/$@.tar \
	  $(run); \
	cd $(P)/$@ && SBUILD_CONFIG=$(CURDIR)/.ci/sbuild.conf $(as_user) sbuild \
	  --chroot-mode=unshare --chroot=$(P)/user/tmp/$@.tar --dist=$* --no-apt-upgrade \
	  --no-apt-distupgrade --purge-build=never --no-run-lintian \
	  --no-run-piuparts --no-run-autopkgtest --jobs=$$(nproc) --verbose circle-rectangle_*.dsc \
	  $(run); \
	$(call expect,$(ctest_passed),the build's run of the suite); \
	$(call expect,^Status: successful,sbuild's word that the build succeeded); \
	$(call passed,tests passed|^Status:)

# autopkgtest installs a .deb on this machine, and dpkg then runs man-db's trigger, during
# which man-db is not configured: a dpkg-buildpackage that checks its build dependencies then
# finds one missing. So it runs once every lane that builds a .deb here has ended, under
# CI=true alone, and one architecture after the other, since the two packages cannot be
# installed at once. It tests the .deb of the architecture, the i386 one on this amd64 machine,
# whose kernel runs i386 programs, with the tests of the source package.
autopkgtest-amd64 autopkgtest-i386: autopkgtest-%: deb-% deb-amd64 | $(debs) reprotest
	$(call skip_unless,[ "$(CI)" = true ],it installs the .deb on this machine: CI=true asks for \
	  that) \
	mkdir -m 755 $(P)/$@; \
	touch $(P)/installed; \
	TMPDIR=$(P)/$@ $(low_priority) autopkgtest -B $(P)/deb-$*/circle-rectangle_*_$*.deb \
	  $(P)/deb-amd64/circle-rectangle_*.dsc -- null $(run); \
	dpkg -r circle-rectangle >/dev/null; \
	rm $(P)/installed; \
	$(call passed,^[^ ]+ +PASS)
autopkgtest-i386: | autopkgtest-amd64
