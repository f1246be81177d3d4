# The lanes of CI, each a target, which .ci/run makes side by side in a clone of the commit:
#
#     make -f .ci/lanes.mk -k -j N -O P=PRIVATE START=SECONDS U=USER [CI=true]
#
# P is CI's private folder (the lanes' clones, packages and logs), START the run's start in
# seconds since the epoch, U the unprivileged user that .ci/run made for lintian and sbuild.
# A lane's tools write into its log, P/log/LANE.log, which the lane shows whole when one of
# them fails; a lane that passes reports one line, and the lines of its log that say what ran.
SHELL = /bin/bash
.SILENT:
# The lanes' tools run as from a shell: this make's -k, -O and job server are not theirs.
unexport MAKEFLAGS

# Any compiler or linker warning fails the build it is in.
werror = CXXFLAGS=-Werror LDFLAGS=-Wl,--fatal-warnings
export DEB_CXXFLAGS_APPEND = -Werror
export DEB_LDFLAGS_APPEND = -Wl,--fatal-warnings
# The longest path, sbuild's, takes the processors first; every other lane runs at the lowest
# priority beside it.
later = nice -n 19
log = $(P)/log/$@.log
run = >>$(log) 2>&1 || { cat $(log); exit 1; }
# $(call passed,LINES): the lane's report, with the lines of its log that LINES matches.
passed = $(if $(1),grep -E '$(1)' $(log) || true;) echo "ci: $@ passed at \
  $$(($$(date +%s) - $(START))) s"
clone = mkdir $(P)/$@ && git clone -q . $(P)/$@/circle-rectangle
clone_with_orig = $(clone) && cp $(P)/*.orig.tar.* $(P)/$@/
deb = cd $(P)/$@/circle-rectangle && $(1) dpkg-buildpackage -us -uc -jauto
# The user U, with a home and a TMPDIR of its own; setpriv, not su or runuser, whose PAM
# sessions would write to the system's logs.
as_user = setpriv --reuid=$(U) --regid=$(U) --init-groups env HOME=$(P)/user/home \
  TMPDIR=$(P)/user/tmp USER=$(U) LOGNAME=$(U)

workflows = default clang asan memcheck mingw arm64 i686
all: $(workflows) multi-config makefiles benchmark deb-amd64.checks deb-arm64.checks \
  deb-i386.checks reprotest zip-reprotest sbuild $(if $(filter true,$(CI)),autopkgtest)

$(workflows):
	$(werror) $(later) cmake --workflow --preset $@ $(run)
	$(call passed,tests passed|Disabled|package: )

# The suite as a user builds it without the presets, with the other generators: Ninja
# Multi-Config's Debug build and Unix Makefiles' Release one.
multi-config:
	$(werror) $(later) cmake -S . -B build/$@ -G "Ninja Multi-Config" $(run)
	$(werror) $(later) cmake --build build/$@ --config Debug $(run)
	$(werror) $(later) ctest --test-dir build/$@ -C Debug --output-on-failure -j8 \
	  --no-tests=error $(run)
	$(call passed,tests passed|Disabled)
makefiles:
	$(werror) $(later) cmake -S . -B build/$@ -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release \
	  $(run)
	$(werror) $(later) cmake --build build/$@ --parallel $$(nproc) $(run)
	$(werror) $(later) ctest --test-dir build/$@ --output-on-failure -j8 --no-tests=error $(run)
	$(call passed,tests passed|Disabled)

benchmark:
	$(later) bench/benchmark.py --quick $(run)
	$(call passed)
orig:
	cmake -S . -B build/dist -G Ninja -DBUILD_TESTING=OFF $(run)
	cmake --build build/dist --target dist $(run)
	mk-origtargz --copy --directory $(P) build/dist/circle-rectangle-*.tar.gz $(run)
	$(call passed)

deb-amd64: orig
	$(clone_with_orig)
	$(call deb,$(later)) $(run)
	$(call passed,tests passed|building package)
# Cross-built as Debian does, with dpkg-buildpackage's -a and debhelper's cross compiler.
deb-arm64 deb-i386: deb-%:
	$(clone)
	export DEB_BUILD_OPTIONS=nocheck && $(call deb,$(later)) -B -a $* -Pcross,nocheck $(run)
	$(call passed,building package)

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
variations = --variations=+all,-user_group,-domain_host
reprotest: deb-amd64
	$(clone_with_orig) && mkdir -p $(P)/control/source-root
	cd $(P)/deb-amd64 && cp *.dsc *.debian.tar.* *.deb $(P)/control/source-root/
	cd $(P) && $(later) reprotest $(variations) --control-build $(P)/control -s $@ \
	  'cd circle-rectangle && DEB_BUILD_OPTIONS=nocheck dpkg-buildpackage -us -uc -jauto' \
	  '*.dsc *.debian.tar.* *.deb' $(run)
	$(call passed,  \./)
zip-reprotest:
	$(clone)
	cd $(P) && $(later) reprotest $(variations) -s $@/circle-rectangle '$(werror) cmake --preset \
	  mingw -DBUILD_TESTING=OFF && cmake --build --preset mingw && cpack --preset mingw' \
	  'build/mingw/*.zip*' $(run)
	$(call passed,  \./)

# Built as Debian's build daemons build it: by sbuild, as the unprivileged user U, in a minimal
# bookworm chroot (the buildd variant: Essential and build-essential) that mmdebstrap makes
# afresh, with what debian/control names and nothing more, so that a build dependency missing
# there fails here, with the package's tests. sbuild passes on none of the DEB_*_APPEND flags
# above: the build has Debian's flags alone, as a build daemon's. The checks of the package are
# the other lanes'.
# A kernel refuses a user namespace to a process in a chroot, and sbuild's unshare mode needs
# one: there the lane says it skipped, and why. The user gets the source package alone: the
# clone's git objects are linked to those of the tree CI runs in, whose owner they keep.
user_namespace := $(shell $(as_user) unshare --user true 2>/dev/null && echo yes)
ifneq ($(user_namespace),yes)
sbuild:
	echo "ci: $@ skipped: no user namespace here (in a chroot?), which sbuild needs"
else
sbuild: orig
	$(clone_with_orig) && cd $(P)/$@ && dpkg-source -b circle-rectangle $(run)
	rm -rf $(P)/$@/circle-rectangle && chown -R $(U): $(P)/$@
	cd $(P)/$@ && $(as_user) mmdebstrap --mode=unshare --variant=buildd bookworm \
	  bookworm.tar $(run)
	cd $(P)/$@ && SBUILD_CONFIG=$(CURDIR)/.ci/sbuild.conf $(as_user) sbuild \
	  --chroot-mode=unshare --chroot=$(P)/$@/bookworm.tar --dist=bookworm --no-run-lintian \
	  --no-run-piuparts --no-run-autopkgtest --jobs=$$(nproc) --verbose circle-rectangle_*.dsc \
	  $(run)
	$(call passed,tests passed|^Status:)
endif

# autopkgtest installs the .deb on this machine, and dpkg then runs man-db's trigger, during
# which man-db is not configured: a dpkg-buildpackage that checks its build dependencies then
# finds one missing. So it runs once every lane that builds a .deb here has ended. Its .deb is
# built without the tests: reprotest shows that such a .deb is the bytes of the one whose tests
# ran.
autopkgtest.deb: orig
	$(clone_with_orig)
	export DEB_BUILD_OPTIONS=nocheck && $(call deb,$(later)) --no-pre-clean $(run)
	$(call passed)
autopkgtest: autopkgtest.deb | deb-amd64 deb-arm64 deb-i386 reprotest
	mkdir -m 755 $(P)/apt && touch $(P)/installed
	TMPDIR=$(P)/apt $(later) autopkgtest $(P)/$</*.changes -- null $(run)
	dpkg -r circle-rectangle >/dev/null && rm $(P)/installed
	$(call passed,^installed +PASS)
