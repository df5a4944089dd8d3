// Objects holding functions as methods and counters.
function makeAccount(balance) {
    var acct = {balance: balance, log: ""};
    acct.deposit = function(n) {
        this.balance += n;
        this.log = this.log + "+" + n;
        return this;
    };
    acct.withdraw = function(n) {
        if (n > this.balance)
            return false;
        this.balance -= n;
        this.log = this.log + "-" + n;
        return true;
    };
    return acct;
}
var a = makeAccount(100);
a.deposit(50);
var ok = a.withdraw(30);
var refused = a.withdraw(1000);
a.deposit(1).deposit(2);
a.balance + " " + a.log + " " + ok + " " + refused
