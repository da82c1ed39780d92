# CTest starts the longest tests first only once it has timed them (Testing/Temporary/
# CTestCostData.txt); a clean build has no such record, so the slowest would otherwise start
# last and leave the run waiting on them alone. scripts/test runs four tests a core: most are
# short or wait on real time (time servers, timeouts); one that keeps a core busy for seconds
# says so (PROCESSORS 3), so that no more of those run at once than there are cores, while
# the rest go on beside them.
# Entries: NAME=SECONDS (roughly, on 2 cores) or NAME=SECONDS:busy. A renamed test only loses
# its place in the queue. The end-to-end tests get theirs beside their add_test
# (tests/CMakeLists.txt): this file is read before those exist.
foreach(slow IN ITEMS
    "ClockFailureTest.EachFailureShowsTheErrorWithinTheGraceKeepsItAndAServerThatAnswersClearsIt=75"
    "ClockFailureTest.AfterADropTheMessageStaysUntilATimeServerAnswersAgain=30"
    "BoothRenderTest.TheStandbySkyChangesAsFireworksBurstAndFade=25:busy"
    "ReticleContrastRenderTest.TheReticleReadsOverEveryPrizeAndTheBoothWithASpreadGun=10:busy"
    "ReticleContrastRenderTest.TheReticleReadsOverEveryPrizeAndTheBoothWithTheNormalGun=8:busy"
    "BoothRenderTest.AwardDisplaysShowOnTheScreen=8:busy"
    "BoothRenderTest.TheClosedCurtainHidesThePrizesBehindItAndNothingElse=5:busy"
    "ClockAnchorTest.AReplyFarFromTheLastSynchronisationWaitsForASecondServer=4"
    "AudioStream.DecodedAheadItReadsExactlyAndAfterALateWorkerStaysInTime=3"
    "HudLayoutTest.NoCardListOrAdvertCoversAButtonAPrizeWhileAimingOrTheConnectionError=2:busy")
  string(REGEX MATCH "^([^=]+)=([0-9]+)(:busy)?$" pair "${slow}")
  set(slots 1)
  if(CMAKE_MATCH_3)
    set(slots 3)
  endif()
  set_tests_properties("${CMAKE_MATCH_1}" PROPERTIES COST ${CMAKE_MATCH_2} PROCESSORS ${slots})
endforeach()
