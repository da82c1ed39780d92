# CTest starts the longest tests first only once it has timed them (Testing/Temporary/
# CTestCostData.txt); a clean build has no such record, so these, which wait on real time for
# tens of seconds, would otherwise start last and leave the run waiting on them alone. Costs
# are seconds, roughly, on 2 cores; a renamed test only loses its place in the queue. The
# end-to-end tests get theirs beside their add_test (tests/CMakeLists.txt): this file is read
# before those exist.
foreach(slow IN ITEMS
    "ClockFailureTest.EachFailureShowsTheErrorWithinTheGraceKeepsItAndAServerThatAnswersClearsIt=75"
    "ClockFailureTest.AfterADropTheMessageStaysUntilATimeServerAnswersAgain=30"
    "BoothRenderTest.TheStandbySkyChangesAsFireworksBurstAndFade=25"
    "ReticleContrastRenderTest.TheReticleReadsOverEveryPrizeAndTheBoothWithASpreadGun=10"
    "ReticleContrastRenderTest.TheReticleReadsOverEveryPrizeAndTheBoothWithTheNormalGun=8"
    "BoothRenderTest.AwardDisplaysShowOnTheScreen=8"
    "BoothRenderTest.TheClosedCurtainHidesThePrizesBehindItAndNothingElse=5"
    "ClockAnchorTest.AReplyFarFromTheLastSynchronisationWaitsForASecondServer=4"
    "AudioStream.DecodedAheadItReadsExactlyAndAfterALateWorkerStaysInTime=3"
    "HudLayoutTest.NoCardListOrAdvertCoversAButtonAPrizeWhileAimingOrTheConnectionError=2")
  string(REPLACE "=" ";" pair "${slow}")
  list(GET pair 0 name)
  list(GET pair 1 cost)
  set_tests_properties("${name}" PROPERTIES COST ${cost})
endforeach()
